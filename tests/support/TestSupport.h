// Fixtures shared by the unit tests.
#pragma once

#include <gtest/gtest.h>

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

// Lines of a CR LF text.
std::vector<std::string> SplitLines(const std::string& text);

// The folder of the running test program (the build folder's tests/), and
// the source folder, read from the build folder's cache (__FILE__ may be
// relative under ccache); "." when the cache cannot be read.
std::string ProgramDir();
std::string SourceDir();

}  // namespace testsupport
