#include "media/Music.h"

constinit TMusic BgMusic;

int TMusic::Play(const char*) { return 0; }
void TMusic::Stop() {}
void TMusic::Resume() {}
void TMusic::SetVolume(int) {}
void TMusic::Free() {}
