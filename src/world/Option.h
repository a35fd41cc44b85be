// The player's display and sound preferences and the chat command switches.
#pragma once

#include <cstdint>

class TOption {
 public:
  constexpr TOption() = default;
  int Load(const char* name);
  void SetShadowTrans(std::int32_t value) { ShadowTrans = value; }
  void SetPlayerTrans(std::int32_t value) { PlayerTrans = value; }
  void SetSoundEffect(std::int32_t value) { SoundEffect = value; }
  void SetEnableCheat(std::int32_t value) { EnableCheat = value; }
  void SetMusicEffect(std::int32_t value);
  void SetMusicVolume(std::int32_t volume);
  void SetSoundVolume(std::int32_t volume);
  void ToggleAllPlayers();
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
