// Sound commands: PlayMusic, StopMusic and PlaySound.
#include <memory>

#include "engine/Files.h"
#include "media/Music.h"
#include "media/WavList.h"
#include "script/ScriptArgs.h"
#include "script/ScriptCommands.h"

namespace {

// PlaySound's own sound object, made at its first use and kept.
std::unique_ptr<TDXWavList>& ScriptSound() {
  static std::unique_ptr<TDXWavList> sound;
  return sound;
}

}  // namespace

namespace script_cmd {

void PlayMusic(TScript& s) {
  char name[32];
  if (script_args::FileName(s, name)) BgMusic.Play(name);
}

void StopMusic(TScript&) {
  BgMusic.Stop();
  BgMusic.SetFileName("");
}

void PlaySound(TScript& s) {
  char name[32];
  if (!script_args::FileName(s, name)) return;
  std::unique_ptr<TDXWavList>& sound = ScriptSound();
  if (!sound) sound = std::make_unique<TDXWavList>();
  SetDataDir("\\sound");
  sound->SetName(name);
  sound->Play(0, 0, 0);
}

}  // namespace script_cmd

// The sound object of PlaySound, null before its first use (tests).
const TDXWavList* ScriptSoundObject() { return ScriptSound().get(); }
