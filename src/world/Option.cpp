/*
 * Keeps the player's settings in one global object. Load only stores values, while the music
 * setters also act on BgMusic at once, and the two volume setters flip their on/off switch around
 * a shared threshold.
 */
#include "world/Option.h"

#include "engine/IniFile.h"
#include "engine/WvDebug.h"
#include "media/Music.h"

constinit TOption Option;
constinit OptionHook OptionLoadAllMagic = nullptr;

namespace {
constexpr std::int32_t kVolumeSwitch = -2900;
}

int TOption::Load(std::string_view name) {
  TMyIniFile ini;
  if (!ini.Open(name)) {
    // A string_view need not end in a zero, so its length is passed along.
    DebugLog("TOption::Load(%.*s) Failed", static_cast<int>(name.size()), name.data());
    return 0;
  }
  const char* const s = "Option";
  ShadowTrans = ini.ReadInteger(s, "ShadowTrans", 1);
  PlayerTrans = ini.ReadInteger(s, "PlayerTrans", 1);
  SoundEffect = ini.ReadInteger(s, "SoundEffect", 1);
  MusicEffect = ini.ReadInteger(s, "MusicEffect", 1);
  DynamicLoad = ini.ReadInteger(s, "DynamicLoad", 1);
  FillBackBuf = ini.ReadInteger(s, "FillBackBuf", 1);
  // A file that does not mention the debug switch leaves it off: the switch
  // opens the test chat commands, so only an explicit 1 turns it on.
  EnableCheat = ini.ReadInteger(s, "EnableCheat", 0);
  // The key must keep this spelling; a file's value under it would otherwise be missed and read as
  // 0.
  MuiscVolume = ini.ReadInteger(s, "MuiscVolume", 0);
  SoundVolume = ini.ReadInteger(s, "SoundVolume", 0);
  return 1;
}

void TOption::SetMusicEffect(std::int32_t value) {
  MusicEffect = value;
  if (value == 0) BgMusic.Stop();
  else BgMusic.Resume();
}

void TOption::SetMusicVolume(std::int32_t volume) {
  MuiscVolume = volume;
  BgMusic.SetVolume(volume);
  // Acts only on a change: with music on, -3500 stops it, and a later -1000 resumes it.
  if (MusicEffect == 0 && volume > kVolumeSwitch) SetMusicEffect(1);
  else if (MusicEffect != 0 && volume < kVolumeSwitch) SetMusicEffect(0);
}

void TOption::SetSoundVolume(std::int32_t volume) {
  SoundVolume = volume;
  if (SoundEffect == 0 && volume > kVolumeSwitch) SoundEffect = 1;
  else if (SoundEffect != 0 && volume < kVolumeSwitch) SoundEffect = 0;
}

void TOption::ToggleAllPlayers() { AllPlayers = !AllPlayers; }

void TOption::ToggleAllMagic() {
  AllMagic = !AllMagic;
  // Switching off calls nothing, and without an installed hook only the flag changes.
  if (AllMagic && OptionLoadAllMagic) OptionLoadAllMagic();
}
