// Screen states: one frame step of the current state per idle call, its
// paint step per repaint, and an entry step when a state is entered.
#pragma once

#include <cstdint>

#include "engine/WvTypes.h"
#include "platform/Platform.h"

namespace ScreenId {
inline constexpr std::int8_t Connect = 0;
inline constexpr std::int8_t Game = 1;
inline constexpr std::int8_t Title = 2;
inline constexpr std::int8_t Logo = 3;
inline constexpr std::int8_t SelectConnect = 4;
inline constexpr std::int8_t SelectPlayer = 5;
inline constexpr std::int8_t CreatePlayer = 6;
inline constexpr std::int8_t SelectSession = 7;
inline constexpr std::int8_t SelectMap = 8;
inline constexpr std::int8_t SelectMode = 9;
inline constexpr std::int8_t SessionEnd = 10;
inline constexpr std::int8_t Unused = 11;
inline constexpr std::int8_t Video = 12;
inline constexpr int kCount = 13;
}  // namespace ScreenId

inline constexpr int kNetGameRefused = 2;

extern std::int8_t ScreenState;
extern std::int8_t ScreenPrevState;
extern std::int32_t LogoCount;

// The steps behind the state numbers. The program's own table is installed
// from the start; tests swap in recording steps and put the table back.
struct ScreenSteps {
  using Step = void (*)();
  Step frame[ScreenId::kCount];
  Step paint[ScreenId::kCount];
  Step enter[ScreenId::kCount];
  void (*refreshTimer)(bool on);
  // The connect state's start of the game: 1 in the game, kNetGameRefused
  // when the session host turned the join away (the session list then
  // shows its word), else 0 (the title).
  int (*startNetGame)();
  int (*playVideo)(const char* name);  // the logo state's video
};
ScreenSteps& ScreenStepTable();
const ScreenSteps& ScreenDefaultSteps();

void ScreenInit(plat::WindowId window);
plat::WindowId ScreenWindow();
void ScreenSetState(int state);
void ScreenBack();
void ScreenRunFrame();
void ScreenPaintFrame();
void ScreenPollInput();
void ScreenGetRect(WvRect& rect);
void ScreenSetClipperWindow();

void ScreenConnectFrame();
void ScreenLogoFrame();
