// The sprite library: map tiles, characters and map objects, shared by data
// path among their users. Every draw is anchored on the map cell whose
// top-left corner is (x, y), by the drawn frame's own width and height, and
// takes a brightness palette: brightness and level are unsigned, so any
// value above 31 (negative ones included) counts as 31. A handle is a slot
// 1..199, 0 for none; a frame number outside the set draws nothing. A set
// loads itself at its first draw; the getters answer from its head alone.
#pragma once

#include <cstdint>
#include <string_view>

#include "media/MpcList.h"
#include "media/SlotLib.h"

class TMpcLib {
 public:
  static constexpr int kSlots = 200;

  constexpr TMpcLib() = default;
  TMpcLib(const TMpcLib&) = delete;
  TMpcLib& operator=(const TMpcLib&) = delete;

  // The file's handle, or 0 for an empty name, when every slot is in use or
  // when naming fails. Writes no line of its own: with deferred loading a
  // missing file leaves no log line, a failed full load has written its own.
  int Load(std::string_view name);
  int Load(const char* name) { return name ? Load(std::string_view(name)) : 0; }
  void Free(int h);

  void Draw(int h, int x, int y, int frame, int brightness);
  // Lit through a screen-sized mask, the caller's (the visibility's);
  // nothing without one: mask value m of 1..12 draws with entry m - 1 of
  // the set's lit table.
  void DrawLit(int h, int x, int y, int frame, int level, const std::uint8_t* mask);
  // These two add the frame offsets to the anchored position.
  void DrawAlpha(int h, int x, int y, int frame, int brightness);
  void DrawPixelAlpha(int h, int x, int y, int frame);
  void DrawOutline(int h, int x, int y, int frame);

  // For invalid handles: 0, 0, 0, 1 and 0.
  int GetFrameCount(int h) const;
  int GetDirections(int h) const;
  int GetFramesPerDirection(int h) const;
  int GetInterval(int h) const;
  int GetHeight(int h) const;

  std::int16_t Count(int h) const { return slots_.Count(h); }
  TMpcList* Set(int h) const { return slots_.Get(h); }

 private:
  // The set's frame for a draw and its anchored position; null when none.
  const SpriteFrame* Prepare(int h, int frame, int& x, int& y, TMpcList*& set);

  TSlotLib<TMpcList, kSlots> slots_;
};

extern TMpcLib MpcLib;
