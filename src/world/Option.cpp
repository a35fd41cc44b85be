#include "world/Option.h"

constinit TOption Option;

int TOption::Load(const char*) { return 0; }
void TOption::SetMusicEffect(std::int32_t value) { MusicEffect = value; }
void TOption::SetMusicVolume(std::int32_t volume) { MuiscVolume = volume; }
void TOption::SetSoundVolume(std::int32_t volume) { SoundVolume = volume; }
void TOption::ToggleAllPlayers() { AllPlayers = !AllPlayers; }
void TOption::ToggleAllMagic() { AllMagic = !AllMagic; }
