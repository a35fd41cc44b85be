// The shadow library: character and object shadows, shared by data path
// among their users. A handle is a slot 1..99, 0 for none; draws and frees
// ignore other handles, and a frame number outside the set draws nothing.
// The slot is kept whether or not the file could be read; a set that failed
// draws nothing.
#pragma once

#include <cstdint>
#include <string_view>

#include "media/ShdList.h"
#include "media/SlotLib.h"

class TShdLib {
 public:
  static constexpr int kSlots = 100;

  constexpr TShdLib() = default;
  TShdLib(const TShdLib&) = delete;
  TShdLib& operator=(const TShdLib&) = delete;

  // The file's handle; 0 for an empty name, a path too long for a set, or
  // when every slot is in use ("TShdLib::Load(<name>) Fail").
  int Load(std::string_view name);
  int Load(const char* name) { return name ? Load(std::string_view(name)) : 0; }
  void Free(int h);
  // Anchored on the map cell whose top-left corner is (x, y), by the set's
  // width and height, plus the frame offsets: black with the option
  // ShadowTrans off, the ground darkened with it on.
  void Draw(int h, int x, int y, int frame);

  std::int16_t Count(int h) const { return slots_.Count(h); }
  TShdList* Set(int h) const { return slots_.Get(h); }

 private:
  TSlotLib<TShdList, kSlots> slots_;
};

extern TShdLib ShdLib;
