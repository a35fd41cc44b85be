#include "engine/WvDebug.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <random>

#include "engine/Files.h"

namespace {

// The receive thread logs too, so every append holds the lock.
std::mutex g_logLock;
char g_log[kDebugLogSize] = {};
int g_logLength = 0;

std::mutex g_randomLock;
std::minstd_rand g_random;
bool g_randomSeeded = false;

constexpr int kMaxLine = 1024;

}  // namespace

void DebugLog(const char* format, ...) {
  char line[kMaxLine + 1];
  va_list args;
  va_start(args, format);
  const int formatted = std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  int length = formatted < 0 ? 0 : formatted > kMaxLine ? kMaxLine : formatted;

  std::lock_guard<std::mutex> lock(g_logLock);
  // A line that would not fit (with CR LF and the terminator) restarts the
  // buffer as the 32700-byte mark does, so no line is ever cut short.
  if (g_logLength >= kDebugLogRestart || g_logLength + length + 3 > kDebugLogSize) {
    std::memset(g_log, 0, sizeof g_log);
    g_logLength = 0;
  }
  std::memcpy(g_log + g_logLength, line, static_cast<std::size_t>(length));
  g_logLength += length;
  g_log[g_logLength++] = '\r';
  g_log[g_logLength++] = '\n';
  g_log[g_logLength] = '\0';
}

std::string DebugLogText() {
  std::lock_guard<std::mutex> lock(g_logLock);
  return std::string(g_log, static_cast<std::size_t>(g_logLength));
}

void DebugLogClear() {
  std::lock_guard<std::mutex> lock(g_logLock);
  std::memset(g_log, 0, sizeof g_log);
  g_logLength = 0;
}

void DebugLogSave() {
  // The save replaces a link at the log's name by the log itself (Files.h)
  // and says so; said after the text is taken, the line would miss the file.
  if (IsLinkAt("\\debug.txt")) LogLinkReplaced(ResolveDiskPath(MakeFullPath("\\debug.txt")));
  const std::string text = DebugLogText();
  // The log is the one account of what went wrong: a full disk or a folder
  // that cannot be written must not swallow it without a word.
  if (!WriteWholeFile("\\debug.txt", text)) {
    std::fprintf(stderr, "varlo2net: the debug log could not be written to %s/debug.txt\n", GameRoot().c_str());
    std::fflush(stderr);
  }
}

int LoggedRandom(int n) {
  if (n <= 0) return 0;
  std::lock_guard<std::mutex> lock(g_randomLock);
  if (!g_randomSeeded) {
    g_random.seed(std::random_device{}());
    g_randomSeeded = true;
  }
  return static_cast<int>(g_random() % static_cast<unsigned>(n));
}

void LoggedRandomSeed(unsigned seed) {
  std::lock_guard<std::mutex> lock(g_randomLock);
  g_random.seed(seed);
  g_randomSeeded = true;
}
