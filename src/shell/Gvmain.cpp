#include "shell/Gvmain.h"

#include <exception>
#include <new>

#include "engine/DxDraw.h"
#include "engine/WvDebug.h"
#include "shell/GameInit.h"
#include "shell/Screen.h"

TGameForm* GameForm = nullptr;

namespace {

// A start-up that failed ends the program with status 1.
bool g_startUpFailed = false;

// The application terminates: no frame runs.
void EndFailedStart() {
  g_startUpFailed = true;
  plat::PostQuit();
}

}  // namespace

TGameForm::TGameForm() {
  GameView.width = 640;
  GameView.height = 480;
}

void TGameForm::FormCreate() {
  DDSetDisplayConfig(1, 640, 480);
  if (GameInit() != 1) return EndFailedStart();
  GameSetPaintHook();
  ScreenSetState(ScreenId::Title);
  // The title's own files come from the pack too: one that turned out
  // damaged ends the start as the others do.
  if (!GameCheckPack()) return EndFailedStart();
  plat::SetPopupStyle();
  ScreenSetState(ScreenId::Logo);
  plat::ShowMainWindow(true);
}

void TGameForm::FormDestroy() {
  GameDone();
  DebugLogSave();
}

void TGameForm::AppIdle(bool& done) {
  done = false;
  ScreenRunFrame();
}

void TGameForm::OnActive() { DDRestoreSurfaces(); }

void TGameForm::OnPaint() {}

void TGameForm::OnKeyDown(std::uint16_t& key) { key = 0; }

int WinMain() {
  // A running instance keeps this one from playing: its start-up and
  // shut-down still run, but the loop ends before the first frame.
  if (!plat::AcquireInstanceLock()) plat::PostQuit();
  static TGameForm form;
  GameForm = &form;
  // An exception that escapes start-up or a frame is shown, and then the
  // program still shuts down as it would have: its debug log is written
  // just when it is needed most.
  try {
    // Without a window the display cannot open, and start-up says so.
    plat::CreateMainWindow(kApplicationTitle, 640, 480);
    form.FormCreate();
    plat::AppHandlers handlers;
    handlers.idle = [] {
      bool done = true;
      GameForm->AppIdle(done);
    };
    handlers.paint = [] { GameForm->GameView.Paint(); };
    handlers.activate = [] { GameForm->OnActive(); };
    plat::RunMessageLoop(handlers);
  } catch (const std::exception& e) {
    plat::MessageBox(plat::kFormWindow, e.what(), kApplicationTitle);
  } catch (...) {
    plat::MessageBox(plat::kFormWindow, "An unknown exception ended the program.", kApplicationTitle);
  }
  try {
    form.FormDestroy();
  } catch (...) {
    DebugLogSave();
  }
  plat::DestroyMainWindow();
  return g_startUpFailed ? 1 : plat::ExitStatus();
}
