#include "frontend/CreatePlayer.h"

constinit TWvCreatePlayer CreatePlayer;

void TWvCreatePlayer::Init() {}

void TWvCreatePlayer::Run() {}
void TWvCreatePlayer::Draw() {}

