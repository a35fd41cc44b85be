// The program's stand-in for the application framework and the windowing
// system: one main window with its drawing view, an application loop that
// calls the idle handler whenever no event waits, a message box, the
// single-instance lock and a few process-wide services.
//
// Everything above src/platform talks to these functions only; the sdl back
// end implements them over SDL2, the headless back end over memory and a
// script (see platform/headless/Script.h).
#pragma once

#include <cstdint>
#include <functional>

namespace plat {

// Window handles as the program passes them around; 0 is "no window".
using WindowId = std::uintptr_t;
inline constexpr WindowId kNoWindow = 0;
inline constexpr WindowId kFormWindow = 1;  // the main form
inline constexpr WindowId kViewWindow = 2;  // its drawing view, covering the client area

// Called once from main() before anything else. The game program ignores its
// command line; the headless build reads its test script from it.
void Startup(int argc, char** argv);

// --- application loop -----------------------------------------------------

struct AppHandlers {
  std::function<void()> idle;      // runs one frame; called again while no event waits
  std::function<void()> paint;     // the view asks to be repainted
  std::function<void()> activate;  // the application (re)gained the foreground
};

// Posts a quit message to the loop: RunMessageLoop returns before it calls
// the idle handler again (or at all, when posted before the loop starts).
void PostQuit();
bool QuitPosted();

// Runs until a quit message, a close request of the main window, SIGINT or
// SIGTERM. Window events are handled first; the idle handler runs whenever
// none waits.
void RunMessageLoop(const AppHandlers& handlers);

// Blocks until an event arrives or the timeout passes; used by a frame step
// that has nothing to do until something happens (the video state).
void WaitForEvent(int timeoutMs);

// Number of idle calls made so far.
std::uint64_t IdleCount();

// --- window timers --------------------------------------------------------

// A timer of a window: proc(context, id) runs on the main thread between two
// idle calls, once periodMs have passed on the clock since the timer was set
// or last ran; a timer that is late runs once, not once per period missed.
using TimerProc = void (*)(void* context, std::uint32_t id);
// Sets the timer (window, id), or starts it afresh with the new period and
// procedure; false when every slot of the small timer table is in use.
bool SetTimer(WindowId window, std::uint32_t id, std::uint32_t periodMs, TimerProc proc, void* context);
void KillTimer(WindowId window, std::uint32_t id);
bool TimerIsSet(WindowId window, std::uint32_t id);
// Runs every due timer; the application loop calls it before each idle call.
void RunDueTimers();

// --- main window ----------------------------------------------------------

bool CreateMainWindow(const char* title, int clientWidth, int clientHeight);
void DestroyMainWindow();
bool MainWindowExists();
// Borderless popup style (no caption, no frame), and back to a window with
// a caption and a frame.
void SetPopupStyle();
void SetWindowedStyle();
void ShowMainWindow(bool maximised);
void SetClientSize(int width, int height);
// Hides the system cursor over the drawing view (the program draws its own).
void HideSystemCursor();

// A modal message box with a single OK button; its text also goes to
// standard error.
void MessageBox(WindowId owner, const char* text, const char* caption);

// The message of a start that failed, for a player who started the program
// where no terminal shows its standard error (a desktop's launcher): then
// the text is shown in a window of its own on the display, which Return or
// its button closes, and the call returns once it is closed. From a
// terminal, or where no display could be opened, nothing is shown: the
// caller has written the message to standard error. The headless build
// writes the text into its trace instead (its lines joined with "\n").
void ShowFailedStart(const char* text, const char* caption);

// The exit status the program ends with: 0, or 1 once the platform found no
// usable display (it has said so on standard error).
int ExitStatus();

// --- process --------------------------------------------------------------

// True for the first instance of the program for this user (and network
// namespace); the lock is held until the process ends.
bool AcquireInstanceLock();

// Best effort: raises the calling thread's scheduling priority.
void RaiseThreadPriority();

// A line for the headless build's trace file (screen states, window changes),
// which end-to-end tests read. The game program drops it.
void Trace(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace plat
