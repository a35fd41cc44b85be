// The wave library: sound effects shared by data path among all users. A
// user loads a sound by name, keeps the handle (1..99, 0 for none) and
// plays, steers and frees it through the library.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "media/SlotLib.h"
#include "media/WavList.h"

inline constexpr int kWavLibSlots = 100;

class TWavLib {
 public:
  constexpr TWavLib() = default;
  ~TWavLib();
  TWavLib(const TWavLib&) = delete;
  TWavLib& operator=(const TWavLib&) = delete;

  // The sound's handle, shared by data path; 0 for an empty name or when no
  // slot is free. The slot is taken whether or not the sound loads.
  int Load(std::string_view name);
  int Load(const char* name) { return name ? Load(std::string_view(name)) : 0; }
  void Free(int h);
  // The voice used (0..2); -1 for an invalid handle and when nothing played.
  int Play(int h, int loop, std::int32_t pan, std::int32_t volume);
  void Stop(int h, int voice);
  void SetVolume(int h, int voice, std::int32_t volume);
  void SetPan(int h, int voice, std::int32_t pan);
  int IsPlaying(int h, int voice);
  // Places the sound at a screen position, the caller's (the top-left corner
  // of a map cell's box on the screen).
  void PlaceAt(int h, int x, int y);

  // Unloads every sound and frees every slot.
  void UnloadAll();
  // Unloads every sound and keeps counts, names and objects (before the
  // device goes away); LoadAll loads every existing sound again, whatever
  // its count (after the device is back).
  void ReleaseAll();
  void LoadAll();

  // The slot in use holding the data path of the name, 0 when none.
  int FindByName(std::string_view name) const;
  int FindFree() const;

  std::int16_t Count(int h) const { return slots_.Count(h); }
  const std::string& Name(int h) const;
  TWavList* Sound(int h) const { return slots_.Get(h); }

 private:
  TSlotLib<TWavList, kWavLibSlots> slots_;
  std::array<std::string, kWavLibSlots> names_{};
};

extern TWavLib WavLib;
