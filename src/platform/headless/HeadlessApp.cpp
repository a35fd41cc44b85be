// Application loop, window and message box of the headless build. Events
// come from the script (Script.h); nothing is shown.
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstdarg>
#include <cstdio>
#include <fstream>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <sstream>

#include "platform/Clock.h"
#include "platform/Platform.h"
#include "platform/System.h"
#include "platform/common/Internal.h"
#include "platform/headless/HeadlessInternal.h"
#include "platform/headless/Script.h"

namespace plat {
namespace {

bool g_quit = false;
bool g_closeRequest = false;
std::uint64_t g_idleCalls = 0;
std::vector<headless::ScriptLine> g_script;
std::size_t g_next = 0;
std::string g_instance = "headless";
std::string g_instanceScope;
int g_throw = 0;  // 1: a std::exception, 2: something else, thrown after the line
std::unique_ptr<ManualClock> g_manualClock;
std::uint32_t g_msPerIdle = 0;
std::mutex g_traceLock;
std::FILE* g_trace = nullptr;
bool g_window = false;
bool g_activateRequest = false;
bool g_paintRequest = false;
int g_lastWaitMs = -1;

// The script runs in segments that end at a "wait" line: a segment's frame
// numbers count from the idle call at which the wait before it was met.
std::uint64_t g_base = 0;
std::uint64_t g_deadline = 0;  // 0: none
enum class Wait { None, State, Trace };
Wait g_wait = Wait::None;
int g_waitState = 0;
// Under g_traceLock: the screen state of the last "state N" trace line, the
// text the segment's closing "wait trace" looks for (empty for none), and
// whether a trace line of the segment held it.
int g_lastState = -1;
std::string g_watchText;
bool g_watchSeen = false;

void TraceRaw(const std::string& text) {
  std::lock_guard<std::mutex> lock(g_traceLock);
  if (text.rfind("state ", 0) == 0) g_lastState = std::atoi(text.c_str() + 6);
  if (!g_watchSeen && !g_watchText.empty() && text.find(g_watchText) != std::string::npos) g_watchSeen = true;
  if (!g_trace) return;
  std::fprintf(g_trace, "%llu %s\n", static_cast<unsigned long long>(g_idleCalls), text.c_str());
  std::fflush(g_trace);
}

void Complain(const headless::ScriptLine& line, const std::string& what) {
  std::fprintf(stderr, "headless script line %d: %s\n", line.lineNumber, what.c_str());
}

void RunCommand(const headless::ScriptLine& line) {
  const auto& w = line.words;
  const std::string& cmd = w[0];
  if (cmd == "trace" && w.size() == 2) {
    std::lock_guard<std::mutex> lock(g_traceLock);
    if (g_trace) std::fclose(g_trace);
    g_trace = std::fopen(w[1].c_str(), "w");
    if (!g_trace) Complain(line, "cannot write " + w[1]);
  } else if (cmd == "instance" && w.size() == 2) {
    g_instance = w[1];
  } else if (cmd == "instance-scope" && w.size() == 2) {
    g_instanceScope = w[1];
  } else if (cmd == "clock" && w.size() >= 2 && w[1] == "manual") {
    if (!g_manualClock) g_manualClock = std::make_unique<ManualClock>();
    g_msPerIdle = w.size() >= 3 ? static_cast<std::uint32_t>(std::stoul(w[2])) : 0;
    SetClock(g_manualClock.get());
  } else if (cmd == "clock" && w.size() == 3 && w[1] == "advance") {
    if (g_manualClock) g_manualClock->AdvanceMs(static_cast<std::uint32_t>(std::stoul(w[2])));
    else Complain(line, "clock advance needs a manual clock");
  } else if (cmd == "deadline" && w.size() == 2) {
    g_deadline = std::stoull(w[1]);
  } else if (cmd == "user" && w.size() <= 2) {
    internal::SetUserName(true, w.size() == 2 ? w[1] : std::string());
  } else if (cmd == "mounts" && w.size() == 2) {
    SetMountTable(w[1]);
  } else if (cmd == "trace-time") {
    TraceRaw("tick " + std::to_string(GetTickCount()));
  } else if (cmd == "quit") {
    g_quit = true;
  } else if (cmd == "close") {
    g_closeRequest = true;
  } else if (cmd == "throw" && w.size() == 2 && (w[1] == "exception" || w[1] == "other") && line.frame > 0) {
    g_throw = w[1] == "exception" ? 1 : 2;
  } else if (cmd == "signal") {
    std::raise(SIGTERM);
  } else if (cmd == "screenshot" && w.size() == 2) {
    if (!headless::WriteScreenshot(w[1])) Complain(line, "no frame to write to " + w[1]);
  } else if (cmd == "activate") {
    g_activateRequest = true;
  } else if (cmd == "paint") {
    g_paintRequest = true;
  } else if (!headless::HandleModuleCommand(w)) {
    Complain(line, "unknown command \"" + cmd + "\"");
  }
}

bool IsWait(const headless::ScriptLine& line) { return line.words[0] == "wait"; }

// The text of a "wait trace" line, "" for any other line.
std::string TraceWaitText(const headless::ScriptLine& line) {
  const auto& w = line.words;
  if (w.size() < 3 || w[0] != "wait" || w[1] != "trace") return {};
  std::string text = w[2];
  for (std::size_t i = 3; i < w.size(); ++i) text += " " + w[i];
  return text;
}

// From the start of a segment on, the trace lines are watched for the text
// of the wait that ends it.
void WatchSegment() {
  std::string text;
  for (std::size_t i = g_next; i < g_script.size(); ++i) {
    if (IsWait(g_script[i])) {
      text = TraceWaitText(g_script[i]);
      break;
    }
  }
  std::lock_guard<std::mutex> lock(g_traceLock);
  g_watchText = text;
  g_watchSeen = false;
}

bool WaitMet() {
  std::lock_guard<std::mutex> lock(g_traceLock);
  if (g_wait == Wait::State) return g_lastState == g_waitState;
  return g_watchSeen;
}

void StartSegment(std::uint64_t frame) {
  g_base = frame;
  g_wait = Wait::None;
  WatchSegment();
}

// A wait line: the script holds until its condition is met.
void BeginWait(const headless::ScriptLine& line) {
  const auto& w = line.words;
  if (w.size() == 3 && w[1] == "state") {
    g_wait = Wait::State;
    g_waitState = std::stoi(w[2]);
  } else if (w.size() >= 3 && w[1] == "trace") {
    g_wait = Wait::Trace;
  } else {
    Complain(line, "expected \"wait state N\" or \"wait trace TEXT\"");
  }
}

// Runs every script line due after the given number of idle calls.
void RunDue(std::uint64_t frame) {
  if (g_deadline && frame >= g_deadline && !g_quit) {
    TraceRaw("deadline");
    g_quit = true;
  }
  for (;;) {
    if (g_wait != Wait::None) {
      if (!WaitMet()) break;
      StartSegment(frame);
    }
    if (g_next >= g_script.size() || g_base + g_script[g_next].frame > frame) break;
    const headless::ScriptLine& line = g_script[g_next++];
    try {
      if (IsWait(line)) BeginWait(line);
      else RunCommand(line);
    } catch (const std::exception&) {
      Complain(line, "bad number");
      g_wait = Wait::None;
    }
  }
  const int kind = g_throw;
  g_throw = 0;
  if (kind == 1) throw std::runtime_error("an exception thrown by the test script");
  if (kind == 2) throw 42;
}

// Orders each segment's lines by frame, in file order within a frame; a
// wait line stays where it stands, after the lines before it.
void SortSegments(std::vector<headless::ScriptLine>& script) {
  auto begin = script.begin();
  while (begin != script.end()) {
    auto end = std::find_if(begin, script.end(), IsWait);
    std::stable_sort(begin, end, [](const auto& a, const auto& b) { return a.frame < b.frame; });
    begin = end == script.end() ? end : end + 1;
  }
}

}  // namespace

namespace headless {
void ClearQuit() { g_quit = false; }

int TakeLastWait() {
  const int ms = g_lastWaitMs;
  g_lastWaitMs = -1;
  return ms;
}

bool HandleModuleCommand(const std::vector<std::string>& words) {
  return HandleDisplayCommand(words) || HandleInputCommand(words) || HandleAudioCommand(words) ||
         HandleNetCommand(words);
}
}  // namespace headless

void Startup(int argc, char** argv) {
  internal::InstallQuitSignals();
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--script" && i + 1 < argc) {
      std::ifstream in(argv[++i]);
      if (!in) {
        std::fprintf(stderr, "headless: cannot read script %s\n", argv[i]);
        continue;
      }
      std::ostringstream text;
      text << in.rdbuf();
      std::vector<std::string> errors;
      g_script = headless::ParseScript(text.str(), errors);
      for (const auto& e : errors) std::fprintf(stderr, "headless script: %s\n", e.c_str());
      SortSegments(g_script);
      WatchSegment();
    } else {
      std::fprintf(stderr, "headless: unknown argument %s\n", arg.c_str());
    }
  }
  RunDue(0);
}

void PostQuit() { g_quit = true; }
bool QuitPosted() { return g_quit || internal::QuitSignalled(); }

void RunMessageLoop(const AppHandlers& h) {
  for (;;) {
    if (QuitPosted()) break;
    if (g_closeRequest) {
      g_closeRequest = false;
      TraceRaw("close request");
      g_quit = true;
      continue;
    }
    if (g_activateRequest) {
      g_activateRequest = false;
      if (h.activate) h.activate();
      continue;
    }
    if (g_paintRequest) {
      g_paintRequest = false;
      if (h.paint) h.paint();
      continue;
    }
    RunDueTimers();
    ++g_idleCalls;
    if (h.idle) h.idle();
    if (g_manualClock && g_msPerIdle) g_manualClock->AdvanceMs(g_msPerIdle);
    headless::PumpAudio();
    RunDue(g_idleCalls);
  }
  if (internal::QuitSignalled()) TraceRaw("quit signal");
}

// Events come only from the script, between idle calls: there is nothing to
// wait for. The timeout asked for is kept for tests.
void WaitForEvent(int timeoutMs) { g_lastWaitMs = timeoutMs; }

std::uint64_t IdleCount() { return g_idleCalls; }

bool CreateMainWindow(const char* title, int w, int h) {
  g_window = true;
  TraceRaw(std::string("window created \"") + (title ? title : "") + "\" " + std::to_string(w) + "x" +
           std::to_string(h));
  return true;
}

void DestroyMainWindow() {
  if (g_window) TraceRaw("window destroyed");
  g_window = false;
}

bool MainWindowExists() { return g_window; }
void SetPopupStyle() { TraceRaw("window popup style"); }
void SetWindowedStyle() { TraceRaw("window caption style"); }
void ShowMainWindow(bool maximised) { TraceRaw(maximised ? "window shown maximised" : "window shown"); }
void SetClientSize(int w, int h) { TraceRaw("window client size " + std::to_string(w) + "x" + std::to_string(h)); }
void HideSystemCursor() { TraceRaw("system cursor hidden"); }

int ExitStatus() { return 0; }

void MessageBox(WindowId, const char* text, const char* caption) {
  std::fprintf(stderr, "message box [%s]: %s\n", caption ? caption : "", text ? text : "");
  TraceRaw(std::string("message box \"") + (text ? text : "") + "\"");
}

void ShowFailedStart(const char* text, const char* caption) {
  if (isatty(STDERR_FILENO)) return;
  std::string shown;
  for (const char* c = text ? text : ""; *c; ++c) {
    if (*c == '\n') shown += "\\n";
    else shown += *c;
  }
  TraceRaw(std::string("failed start window [") + (caption ? caption : "") + "] \"" + shown + "\"");
}

bool AcquireInstanceLock() {
  return internal::AcquireNamedLock(g_instanceScope.empty() ? g_instance : g_instanceScope + "/" + g_instance);
}

void Trace(const char* format, ...) {
  char line[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  TraceRaw(line);
}

}  // namespace plat
