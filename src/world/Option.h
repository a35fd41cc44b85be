// The player's display and sound preferences and the chat command switches.
#pragma once

#include <cstdint>
#include <string_view>

class TOption {
 public:
  constexpr TOption() = default;
  // Sets the nine stored fields from section "Option" of an INI file (disk
  // first, then the pack) without running the setters; 0 and a log line
  // when it cannot be opened.
  int Load(std::string_view name);
  void SetShadowTrans(std::int32_t value) { ShadowTrans = value; }
  void SetPlayerTrans(std::int32_t value) { PlayerTrans = value; }
  void SetSoundEffect(std::int32_t value) { SoundEffect = value; }
  void SetEnableCheat(std::int32_t value) { EnableCheat = value; }
  // 0 stops the background music, anything else resumes it.
  void SetMusicEffect(std::int32_t value);
  // Volumes in hundredths of a decibel; below -2900 switches the effect
  // off, above it on, exactly -2900 changes nothing.
  void SetMusicVolume(std::int32_t volume);
  void SetSoundVolume(std::int32_t volume);
  void ToggleAllPlayers();
  // Switching it on reloads the player's martial-arts list.
  void ToggleAllMagic();

  std::int32_t ShadowTrans = 1;
  std::int32_t PlayerTrans = 1;
  std::int32_t SoundEffect = 1;
  std::int32_t MusicEffect = 1;
  std::int32_t DynamicLoad = 1;
  std::int32_t FillBackBuf = 1;
  std::int32_t EnableCheat = 0;
  std::int32_t MuiscVolume = 0;
  std::int32_t SoundVolume = 0;
  std::int32_t AllPlayers = 0;
  std::int32_t AllMagic = 0;
};

extern TOption Option;

// Loads the local player's martial-arts list from "\Net\magic.ini" with
// every art active. Installed by the martial-arts list; until then nothing
// is loaded.
using OptionHook = void (*)();
extern OptionHook OptionLoadAllMagic;
