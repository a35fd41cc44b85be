// The image library: interface pictures, icons, the mouse cursor, goods
// and martial-arts icons and missile pictures, shared by data path among
// their users. A handle is a slot 1..199, 0 for none; draws, the colour
// change and frees ignore other handles, and a frame number outside the
// set draws nothing. A set loads itself at its first draw; the getters
// answer from its head alone.
#pragma once

#include <cstdint>
#include <string_view>

#include "media/ImgList.h"
#include "media/SlotLib.h"

class TImgLib {
 public:
  static constexpr int kSlots = 200;

  constexpr TImgLib() = default;
  TImgLib(const TImgLib&) = delete;
  TImgLib& operator=(const TImgLib&) = delete;

  // The file's handle, or 0 for an empty name, when every slot is in use
  // or when naming fails (a missing or foreign file with deferred loading,
  // any failed load without it): then "TImgLib::Load(<name>) Fail".
  int Load(std::string_view name);
  int Load(const char* name) { return name ? Load(std::string_view(name)) : 0; }
  void Free(int h);

  // The frame's top-left corner at (x, y); no frame offsets.
  void Draw(int h, int x, int y, int frame);
  // Anchored on the map cell whose top-left corner is (x, y), by the set's
  // width and height.
  void DrawAnchored(int h, int x, int y, int frame);
  void GetAnchor(int h, int& x, int& y);
  // At (x, y) plus the frame offsets: blended at the display's alpha level,
  // or by each colour's luminance.
  void DrawAlpha(int h, int x, int y, int frame);
  void DrawPixelAlpha(int h, int x, int y, int frame);
  void SetColor(int h, int r, int g, int b, int level);

  // For slot 0 and handles outside the slots: 0, 0, 1 and 1.
  int GetFrameCount(int h) const;
  int GetDirections(int h) const;
  int GetFramesPerDirection(int h) const;
  int GetInterval(int h) const;

  std::int16_t Count(int h) const { return slots_.Count(h); }
  TImgList* Set(int h) const { return slots_.Get(h); }

 private:
  TSlotLib<TImgList, kSlots> slots_;
};

extern TImgLib ImgLib;
