// Runs the headless build of the game as a separate process in a game
// folder, driven by a script (see src/platform/headless/Script.h).
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "support/TestSupport.h"

namespace e2e {

struct Process {
  pid_t pid = -1;
  std::string stderrPath;
  long peakKb = 0;  // its peak resident memory in KB, once WaitFor saw it end
};

// Starts the headless game in `folder` with the given script text.
Process StartGame(const std::string& folder, const std::string& script);
// Waits for the end; the exit code, or -1 on an abnormal end or when the
// process has used no processor time for timeoutMs (scaled by the tests'
// slowness, testsupport::Slowness) or has run four times that in all (it is
// then killed).
int WaitFor(Process& p, int timeoutMs);
// Runs to the end.
int RunGame(const std::string& folder, const std::string& script, int timeoutMs = 20000);
// Runs to the end with standard input, output and error on a terminal (a
// pseudo-terminal of its own), as from a shell; `output` gets what it wrote
// there. The exit code, or -1 as for WaitFor.
int RunGameOnTerminal(const std::string& folder, const std::string& script, std::string& output,
                      int timeoutMs = 20000);
// The demo game folder that mkgame wrote at build time, shared by every
// end-to-end test: read it in place, never write into it (every run of the
// game writes its debug log into its folder, so a test that runs the game
// works on a copy).
const std::string& DemoFolder();
// Copies the shared demo folder to `folder` (made when missing); false when
// the copy failed.
bool MakeGameFolder(const std::string& folder);
// Makes `folder` a game folder that holds nothing but one font (blank
// glyphs): start-up takes it for a game folder and goes on, and every other
// file is missing. A folder without the pack and without a font is none, and
// the game ends at once.
bool MakeBareGameFolder(const std::string& folder);
// Leaves a map of a game folder one start: its first, which the rules then
// choose for every player in every mode (its ".mex" counts one position and
// names it for both teams). For runs that need to know where the host
// begins. False when the file cannot be read or written.
bool OnlyFirstStart(const std::string& folder, const std::string& map);
// Runs mkgame itself into folder (a test of mkgame; others copy the demo).
bool RunMkgame(const std::string& folder);

// The real game program (the SDL back end), for the few tests that need it.
const char* GameBinary();

std::string ReadFile(const std::string& path);
// Reads a file of a game folder as the game does: from its resource pack
// when the pack holds it, else from disk. Name in the game's form.
std::string ReadGameFile(const std::string& folder, const std::string& name);
// True once `path` holds `text`, polling up to timeoutMs scaled by the
// tests' slowness (testsupport::Slowness); false at once when `over` (if
// given) says that nothing more will be written and the text is not there.
bool WaitForText(const std::string& path, const std::string& text, int timeoutMs,
                 const std::function<bool()>& over = {});
std::vector<std::string> Lines(const std::string& text);
// The processor time a process has used so far, in clock ticks (0 when it
// is gone): the progress of a process a test waits on.
std::uint64_t CpuTicks(pid_t pid);
// Whether `text` holds `what`, and how many times (non-overlapping).
using testsupport::Count;
using testsupport::Has;
// The steady clock in milliseconds, for a test's own timeline.
long long NowMs();
// True when `wanted` appear in `lines` in this order (other lines between).
bool InOrder(const std::vector<std::string>& lines, const std::vector<std::string>& wanted);

}  // namespace e2e
