// The debug log: lines kept in a 32768-byte text buffer in memory and saved
// to "\debug.txt" at shut-down.
#pragma once

#include <string>

inline constexpr int kDebugLogSize = 32768;
inline constexpr int kDebugLogRestart = 32700;

// Appends one printf-style line and CR LF. Safe from any thread.
void DebugLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
void DebugLogSave();
// A pseudo-random number in 0 .. n - 1; 0 when n is 0 or less.
int LoggedRandom(int n);
// Restarts the generator from a seed (the fan of missiles seeds it with the
// tick count; tests seed it for repeatable draws).
void LoggedRandomSeed(unsigned seed);

// The text held now, and a restart of the buffer (tests).
std::string DebugLogText();
void DebugLogClear();
