// Fixtures shared by the unit tests.
#pragma once

#include <gtest/gtest.h>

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

// Lines of a CR LF text.
std::vector<std::string> SplitLines(const std::string& text);

// The folder of the running test program (the build folder's tests/), and
// the source folder, read from the build folder's cache (__FILE__ may be
// relative under ccache); "." when the cache cannot be read.
std::string ProgramDir();
std::string SourceDir();

}  // namespace testsupport
