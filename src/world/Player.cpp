#include "world/Player.h"

constinit TPlayer Player;

void TPlayer::CenterView() {}
