/*
 * Load fills the three wave handles once, and Play starts whichever handle it gets, taking 0 as
 * silence.
 */
#include "interface/UiSound.h"

#include "engine/Gb2312.h"
#include "media/WavLib.h"

constinit TUiSound UiSound;

void TUiSound::Load() {
  if (loaded) return;
  loaded = 1;
  PickUp = WavLib.Load("\\sound\\界-拖起.wav"_gb);
  Drop = WavLib.Load("\\sound\\界-拖放.wav"_gb);
  PopUp = WavLib.Load("\\sound\\界-弹出菜单.wav"_gb);
}

void TUiSound::Play(std::int32_t sound) {
  if (sound) WavLib.Play(sound, 0, 0, 0);
}
