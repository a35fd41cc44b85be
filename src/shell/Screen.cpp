/*
 * Runs the program's screens as a state machine: ScreenState picks a slot in tables of function
 * pointers, one called per frame, one per repaint and one on entry. ScreenSetState is the usual
 * way between states and remembers the one left for ScreenBack. ScreenRunFrame and
 * ScreenPaintFrame only look up the current slot, so a state changed inside a step gets its own
 * frame at the next call. The connect and logo steps choose here which screen follows them.
 * ScreenInit keeps the window that ScreenSetClipperWindow needs later.
 */
#include "shell/Screen.h"

#include "engine/DxDraw.h"
#include "engine/Keyboard.h"
#include "engine/MciVideo.h"
#include "engine/MouseCursor.h"
#include "engine/WvDebug.h"
#include "frontend/CreatePlayer.h"
#include "frontend/SelectConnect.h"
#include "frontend/SelectMap.h"
#include "frontend/SelectMode.h"
#include "frontend/SelectPlayer.h"
#include "frontend/SelectSession.h"
#include "frontend/SessionEnd.h"
#include "frontend/Title.h"
#include "media/Music.h"
#include "world/Game.h"

// Both start at ScreenId::Game, so a frame or paint call made before the first state change goes
// to the game's steps.
std::int8_t ScreenState = 1;
std::int8_t ScreenPrevState = 1;
std::int32_t LogoCount = 0;

namespace {

plat::WindowId g_screenWindow = plat::kNoWindow;

// Fills the slots a state leaves open, so the dispatchers check the range of the state but need no
// test for null.
constexpr void Nothing() {}

constexpr ScreenSteps MakeDefaultSteps() {
  ScreenSteps s{};
  for (int i = 0; i < ScreenId::kCount; ++i) {
    s.frame[i] = Nothing;
    s.paint[i] = Nothing;
    s.enter[i] = Nothing;
  }
  s.frame[ScreenId::Connect] = ScreenConnectFrame;
  s.frame[ScreenId::Game] = [] { Game.Run(); };
  s.paint[ScreenId::Game] = [] { Game.Draw(); };
  s.frame[ScreenId::Title] = [] { Title.Run(); };
  s.paint[ScreenId::Title] = [] { Title.Draw(); };
  s.enter[ScreenId::Title] = [] { Title.Enter(); };
  s.frame[ScreenId::Logo] = ScreenLogoFrame;
  s.frame[ScreenId::SelectConnect] = [] { SelectConnect.Run(); };
  s.paint[ScreenId::SelectConnect] = [] { SelectConnect.Draw(); };
  s.enter[ScreenId::SelectConnect] = [] { SelectConnect.Enter(); };
  s.frame[ScreenId::SelectPlayer] = [] { SelectPlayer.Run(); };
  s.paint[ScreenId::SelectPlayer] = [] { SelectPlayer.Draw(); };
  s.enter[ScreenId::SelectPlayer] = [] { SelectPlayer.Enter(); };
  s.frame[ScreenId::CreatePlayer] = [] { CreatePlayer.Run(); };
  s.paint[ScreenId::CreatePlayer] = [] { CreatePlayer.Draw(); };
  s.frame[ScreenId::SelectSession] = [] { SelectSession.Run(); };
  s.paint[ScreenId::SelectSession] = [] { SelectSession.Draw(); };
  s.enter[ScreenId::SelectSession] = [] {
    // The map list is read once a visit: the joins checked here, the map
    // choice and the game's start use what was read now.
    TWvSelectMap::ReadMapList();
    SelectSession.ClearMessage();
    SelectSession.Refresh();
  };
  s.frame[ScreenId::SelectMap] = [] { SelectMap.Run(); };
  s.paint[ScreenId::SelectMap] = [] { SelectMap.Draw(); };
  s.enter[ScreenId::SelectMap] = [] { SelectMap.Enter(); };
  s.frame[ScreenId::SelectMode] = [] { SelectMode.Run(); };
  s.paint[ScreenId::SelectMode] = [] { SelectMode.Draw(); };
  s.frame[ScreenId::SessionEnd] = [] { SessionEnd.Run(); };
  s.paint[ScreenId::SessionEnd] = [] { SessionEnd.Draw(); };
  s.enter[ScreenId::SessionEnd] = [] { BgMusic.Play("ZbNet04.wav"); };
  s.frame[ScreenId::Video] = [] { MciVideo.RunFrame(); };
  s.refreshTimer = [](bool on) { SelectSession.EnableRefreshTimer(on); };
  s.startNetGame = [] { return Game.StartNetGame(); };
  s.playVideo = [](const char* name) { return MciVideo.Play(name); };
  return s;
}

constexpr ScreenSteps g_defaultSteps = MakeDefaultSteps();
// The table in use, open to change through ScreenStepTable; the constant one above stays intact to
// restore from. Both are built at compile time and so are ready before any global's constructor
// runs.
constinit ScreenSteps g_steps = MakeDefaultSteps();

bool Valid(int state) { return state >= 0 && state < ScreenId::kCount; }

}  // namespace

ScreenSteps& ScreenStepTable() { return g_steps; }
const ScreenSteps& ScreenDefaultSteps() { return g_defaultSteps; }

void ScreenInit(plat::WindowId window) {
  Title.Init();
  SelectConnect.Init();
  SelectPlayer.Init();
  CreatePlayer.Init();
  SelectSession.Init();
  SelectMap.Init();
  SelectMode.Init();
  SessionEnd.Init();
  g_screenWindow = window;
}

plat::WindowId ScreenWindow() { return g_screenWindow; }

// The state is stored before its entry step runs, so that step already sees itself as current. The
// timer is switched on for SelectSession and off for every other state. A number such as 13 is
// stored too, but has no steps to run.
void ScreenSetState(int state) {
  ScreenPrevState = ScreenState;
  ScreenState = static_cast<std::int8_t>(state);
  plat::Trace("state %d", state);
  g_steps.refreshTimer(state == ScreenId::SelectSession);
  if (Valid(state)) g_steps.enter[state]();
}

// Going back is itself a recorded change: after 4 to 5, one call returns to 4 and a second goes to
// 5 again.
void ScreenBack() { ScreenSetState(ScreenPrevState); }

void ScreenRunFrame() {
  if (Valid(ScreenState)) g_steps.frame[ScreenState]();
}

void ScreenPaintFrame() {
  if (Valid(ScreenState)) g_steps.paint[ScreenState]();
}

void ScreenPollInput() {
  Keyboard.Poll();
  MouseCursor.Poll();
}

void ScreenGetRect(WvRect& rect) {
  // In a window the program's desktop is the window's client area, whose
  // origin is (0, 0); both modes therefore give the same rectangle.
  rect = WvRect{0, 0, DDGetWidth(), DDGetHeight()};
}

void ScreenSetClipperWindow() { DDSetClipperWindow(DDGetMode() == 0 ? g_screenWindow : plat::kNoWindow); }

// Every outcome leaves the connect state, so the game's start is tried once per visit.
void ScreenConnectFrame() {
  const int started = g_steps.startNetGame();
  if (started == 1) {
    // Entering the game records no previous state and runs no entry step.
    ScreenState = ScreenId::Game;
    plat::Trace("state %d", ScreenId::Game);
  } else if (started == kNetGameRefused) {
    // Told why: back to the list, where the player can act on it.
    ScreenSetState(ScreenId::SelectSession);
    // Must follow the state change: the entry step of SelectSession calls ClearMessage, which
    // would come after a refusal shown earlier.
    SelectSession.ShowJoinRefusal();
  } else {
    ScreenSetState(ScreenId::Title);
  }
}

// Frames 1 and 2 only clear and flip; the third also starts the video. A zero result from
// playVideo moves on to the title.
void ScreenLogoFrame() {
  WvRect rect;
  ScreenGetRect(rect);
  DDSetClipRect(rect);
  DDClear(0);
  ScreenSetClipperWindow();
  DDFlip();
  ++LogoCount;
  DebugLog("nLogoCount %d", LogoCount);
  if (LogoCount < 3) return;
  if (!g_steps.playVideo("\\video\\logo.avi")) ScreenSetState(ScreenId::Title);
}
