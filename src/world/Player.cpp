#include "world/Player.h"

constinit TPlayer Player;

void TPlayer::CenterView() {}
void TPlayer::OnInput(WvMsg&) {}
void TPlayer::DrawSpectator() {}
void TPlayer::DrawHover() {}
void TPlayer::DrawTrans() {}
int TPlayer::Load(const char*) { return 0; }
