// Start-up and shut-down of the devices and shared resources.
#pragma once

int GameInit();
// 1 while every entry of the resource pack read so far was whole (and no
// reader refused one); else the pack is said to be damaged on standard
// error (with the debug log so far) and 0: the start ends. Start-up asks it
// again once the title has read its files.
int GameCheckPack();
void GameDone();
void GameSetPaintHook();
void GamePaint();
int GameInitDirectDraw();
int GameInitDirectInput();
int GameInitDirectSound();
int GameInitDirectPlay();
void GameResetDirectPlay();
void GameSetClientSize();
