// The picture of a map object: one sprite and one shadow from "\mpc\object",
// named by a resource file of "\ini\objres", with the animation clock.
#pragma once

#include <cstdint>

// What the objects draw and test through. The program's own steps are
// installed from the start; tests swap in recording ones and put the table
// back.
struct ObjDrawSteps {
  void (*sprite)(int handle, int x, int y, int frame, int brightness);
  // At the display's global alpha level.
  void (*fade)(int handle, int x, int y, int frame, int brightness);
  void (*pixelAlpha)(int handle, int x, int y, int frame);
  void (*outline)(int handle, int x, int y, int frame);
  void (*shadow)(int handle, int x, int y, int frame);
  // Sector visibility: 0 hidden, 1 visible, 2 through a portal.
  int (*cellState)(int column, int row);
  // Through a portal: nonzero when the screen pixel shows.
  int (*pixelState)(int x, int y);
};
ObjDrawSteps& ObjDrawStepTable();
const ObjDrawSteps& ObjDefaultDrawSteps();

class TObjRes {
 public:
  // One sprite and one shadow: the files name only one of each.
  struct Entry {
    char name[32];
    std::uint32_t handle;
  };

  constexpr TObjRes() = default;

  // 1 when the resource file was read (its sprite may still be missing).
  int Load(const char* resourceFile);
  void Free();
  void Draw(int x, int y, int direction, int brightness) const;
  void DrawFade(int x, int y, int direction, int fadeLevel) const;
  void DrawPixelAlpha(int x, int y, int direction) const;
  void DrawShadow(int x, int y, int direction) const;
  void DrawOutline(int x, int y, int direction) const;
  // One step of the clock: 1 when a run of the direction's frames ended.
  int NextFrame();
  int PrevFrame();
  void SetFirstFrame();
  void SetLastFrame();
  // The sprite's height in pixels, 0 without one.
  int Height() const;
  // The sprite frame drawn for a direction: a direction outside the
  // sprite's directions shows direction 0.
  int FrameNumber(int direction) const;
  bool HasFrames() const { return framesPerDirection > 0; }

  std::int32_t loaded = 0;
  Entry image = {};
  Entry shadow = {};
  std::int32_t current = 0;
  std::int32_t frame = 0;
  std::uint32_t timer = 0;
  std::int32_t directions = 8;
  std::int32_t framesPerDirection = 0;
  std::int32_t interval = 1;
};
