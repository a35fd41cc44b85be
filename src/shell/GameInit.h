// Start-up and shut-down of the devices and shared resources.
#pragma once

#include <string>

int GameInit();
// 1 while every entry of the resource pack read so far was whole (and no
// reader refused one); else the pack is said to be damaged on standard
// error (with the debug log so far) and 0: the start ends. Start-up asks it
// again once the title has read its files.
int GameCheckPack();
// What the window of a failed start shows (plat::ShowFailedStart): its
// message, then the last lines of the debug log so far, said to be the last
// when there were more; in UTF-8, every line wrapped to fit the window.
std::string FailedStartText(const std::string& message, const std::string& log);
void GameDone();
void GameSetPaintHook();
void GamePaint();
int GameInitDirectDraw();
int GameInitDirectInput();
int GameInitDirectSound();
int GameInitDirectPlay();
void GameResetDirectPlay();
void GameSetClientSize();
