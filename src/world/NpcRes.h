// The sprites, shadows and sounds of one character's actions, with the
// animation clock of the current action and a ring of ten afterimages.
#pragma once

#include <cstdint>

class TNpcRes {
 public:
  static constexpr int kSlots = 13;
  static constexpr int kEffects = 3;
  static constexpr int kTrail = 10;

  struct Entry {
    char name[32];
    std::uint32_t handle;
  };

  constexpr TNpcRes() = default;

  int Load(const char* resourceFile);
  void Free();
  int LoadAction(int slot, const char* spriteFile);
  void FreeAction(int slot);
  std::uint32_t HasAction(int slot) const;
  void SetAction(int slot);
  int Tick();
  int HalfFrames() const;
  void SetInterval(std::int32_t ms);
  void RestoreInterval();
  void PlaySound(int loop, int pan, int volume);
  void StopSound();
  void SetEffect(int effect, int on);

  // Drawing at a screen position with a direction and a brightness 0..31.
  void Draw(int x, int y, int direction, int brightness);
  void DrawAlpha(int x, int y, int direction, int brightness);
  void DrawShadow(int x, int y, int direction);
  void DrawOutline(int x, int y, int direction);
  void DrawTrail(int x, int y, int direction, int brightness);

  // The frame number drawn for a direction.
  int FrameFor(int direction) const;
  // Releases every handle held (each once) and zeroes it.
  void ReleaseHandles();

  std::int32_t loaded = 0;
  Entry images[kSlots] = {};
  Entry shadows[kSlots] = {};
  Entry sounds[kSlots] = {};
  std::int32_t current = 0;
  std::int32_t m_nFrame = 0;
  std::uint32_t m_nTimer = 0;
  std::int32_t directions = 8;
  std::int32_t framesPerDirection = 0;
  std::int32_t Interval = 1;
  std::int32_t channel = 0;
  std::int32_t m_ShowTrack = 0;
  std::int32_t Interval_bak = 1;
  std::int32_t trailFrame[kTrail] = {};
  std::int32_t trailSprite[kTrail] = {};
  std::int32_t trailX[kTrail] = {};
  std::int32_t trailY[kTrail] = {};
  std::int32_t trailIndex = 0;
  std::int32_t standingCount = 0;
  std::int32_t effectShown[kEffects] = {};
  Entry effectImages[kEffects] = {};
  Entry effectSounds[kEffects] = {};
  std::int32_t effectFrames[kEffects] = {};
  std::int32_t effectFrame[kEffects] = {};
};
