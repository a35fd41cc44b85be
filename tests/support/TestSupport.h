// Fixtures shared by the unit tests.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <source_location>
#include <string>
#include <vector>

#include "platform/Clock.h"

namespace testsupport {

// A fresh folder under the system's temporary folder, removed afterwards.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  // Writes a file below the folder; name in the game's form or with "/".
  void Write(const std::string& name, const std::string& bytes) const;
  std::string Read(const std::string& relativePath) const;
  bool Exists(const std::string& relativePath) const;

 private:
  std::string path_;
};

// A test whose game folder is a fresh temporary folder, with the data
// directory reset and the debug log cleared.
class GameFolderTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  TempDir dir_;
};

// Installs a manual clock for the life of the object.
class ScopedManualClock {
 public:
  explicit ScopedManualClock(std::uint64_t frequency = 1000000) : clock_(frequency) { plat::SetClock(&clock_); }
  ~ScopedManualClock() { plat::SetClock(nullptr); }
  plat::ManualClock& operator*() { return clock_; }
  plat::ManualClock* operator->() { return &clock_; }

 private:
  plat::ManualClock clock_;
};

// The last entry of a record of calls, or a failed assertion at the
// caller's line and an empty entry when the record is empty: a call that
// was not made fails that test alone instead of ending the program.
template <typename T>
T Last(const std::vector<T>& calls, std::source_location where = std::source_location::current()) {
  if (calls.empty()) {
    ADD_FAILURE_AT(where.file_name(), static_cast<int>(where.line())) << "no call was recorded";
    return T{};
  }
  return calls.back();
}

// A seed of the game's random generator whose first draw of
// LoggedRandom(n) after LoggedRandomSeed(seed) is the value, for tests of a
// chance at its edge. The search itself draws: seed again before use.
unsigned SeedDrawing(int n, int value);

// How many times slower than a quiet machine's plain build the tests run
// here: the build's own pace (VARLO_TEST_PACE, which the test properties set
// for the sanitizer builds; 1 when unset) times the machine's load (the
// one-minute load average over the processors, when above 1), at least 1
// and at most 16. Read afresh at each call: the load changes during a run.
double Slowness();
// A bound in milliseconds scaled by Slowness().
int Scaled(int ms);

// A wait that gives up only when nothing has moved for a while: it runs
// for quietMs (scaled by Slowness()) after the last change of the progress
// mark handed to Going(), and never longer than four times that in all, so
// that what moves without end still fails.
class Patience {
 public:
  explicit Patience(int quietMs);
  // False once the wait is over; a mark other than the last one is progress.
  bool Going(std::uint64_t mark);
  bool Going() { return Going(mark_); }

 private:
  using Clock = std::chrono::steady_clock;
  std::chrono::milliseconds quiet_;
  Clock::time_point quietEnd_, end_;
  std::uint64_t mark_ = 0;
};

// Lines of a CR LF text.
std::vector<std::string> SplitLines(const std::string& text);

// Every entry below a folder, by path: its kind and, for a file, its bytes,
// for a link, what it names (so that a change of anything below shows).
std::map<std::string, std::string> FolderSnapshot(const std::string& folder);
// Whether `text` holds `what`, and how many times (non-overlapping).
bool Has(const std::string& text, const std::string& what);
int Count(const std::string& text, const std::string& what);

// The folder of the running test program (the build folder's tests/), and
// the source folder, read from the build folder's cache (__FILE__ may be
// relative under ccache); "." when the cache cannot be read.
std::string ProgramDir();
std::string SourceDir();

}  // namespace testsupport
