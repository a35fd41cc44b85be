// Start-up and shut-down of the devices and shared resources.
#pragma once

int GameInit();
void GameDone();
void GameSetPaintHook();
void GamePaint();
int GameInitDirectDraw();
int GameInitDirectInput();
int GameInitDirectSound();
int GameInitDirectPlay();
void GameResetDirectPlay();
void GameSetClientSize();
