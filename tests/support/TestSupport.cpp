#include "support/TestSupport.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/Files.h"
#include "engine/WvDebug.h"
#include "gamedata/GameTree.h"

namespace testsupport {

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "varlo-test-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

void TempDir::Write(const std::string& name, const std::string& bytes) const {
  ASSERT_TRUE(gamedata::WriteFile(path_, name, bytes)) << name;
}

std::string TempDir::Read(const std::string& relativePath) const {
  std::ifstream in(path_ + "/" + relativePath, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

bool TempDir::Exists(const std::string& relativePath) const {
  return std::filesystem::exists(path_ + "/" + relativePath);
}

void GameFolderTest::SetUp() {
  SetGameRoot(dir_.path());
  SetDataDir("");
  DebugLogClear();
}

void GameFolderTest::TearDown() {
  SetDataDir("");
  SetGameRoot("");
}

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  for (char c : text) {
    if (c == '\n') {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines.push_back(line);
      line.clear();
    } else {
      line.push_back(c);
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

}  // namespace testsupport
