#include "frontend/SelectPlayer.h"

constinit TWvSelectPlayer SelectPlayer;

void TWvSelectPlayer::Init() {}
void TWvSelectPlayer::Enter() {}
void TWvSelectPlayer::Run() {}
void TWvSelectPlayer::Draw() {}

