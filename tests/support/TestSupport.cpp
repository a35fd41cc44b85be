/*
 * Gives the tests their shared tools: time bounds stretched to the machine's pace, temporary
 * folders, a fixture that points the game at one, and helpers that read text and folders. Slowness
 * feeds Scaled, and Scaled feeds Patience, so a wait built on them grows on a slow build or a
 * loaded machine.
 */
#include "support/TestSupport.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <climits>
#include <unistd.h>

#include "engine/Files.h"
#include "engine/WvDebug.h"
#include "gamedata/GameTree.h"

namespace testsupport {

namespace {

double PaceOfBuild() {
  const char* text = std::getenv("VARLO_TEST_PACE");
  if (!text || !*text) return 1;
  char* end = nullptr;
  const double pace = std::strtod(text, &end);
  // The whole text must be a number of at least 1; "2x" or "0.5" falls back to 1.
  return end && *end == '\0' && pace >= 1 ? pace : 1;
}

double PaceOfLoad() {
  std::ifstream in("/proc/loadavg");
  double load = 0;
  if (!(in >> load)) return 1;
  const long cores = sysconf(_SC_NPROCESSORS_ONLN);
  // A load of 12 on 8 processors gives 1.5, while 4 on 8 gives 0.5 and is raised to 1.
  const double share = cores > 0 ? load / static_cast<double>(cores) : 1;
  return share > 1 ? share : 1;
}

}  // namespace

double Slowness() {
  const double slowness = PaceOfBuild() * PaceOfLoad();
  return slowness < 1 ? 1 : (slowness > 16 ? 16 : slowness);
}

int Scaled(int ms) {
  const double scaled = static_cast<double>(ms) * Slowness();
  // The cap keeps the conversion to int in range.
  return scaled > INT_MAX / 2 ? INT_MAX / 2 : static_cast<int>(scaled);
}

Patience::Patience(int quietMs) : quiet_(Scaled(quietMs)) {
  const auto now = Clock::now();
  quietEnd_ = now + quiet_;
  // The hard end is fixed here and never moves. With 100 ms and a slowness of 2, the quiet time is
  // 200 ms and the whole wait at most 800 ms.
  end_ = now + 4 * quiet_;
}

bool Patience::Going(std::uint64_t mark) {
  const auto now = Clock::now();
  // The mark starts at 0, so a first mark of 0 does not count as progress.
  if (mark != mark_) {
    mark_ = mark;
    quietEnd_ = now + quiet_;
  }
  return now < quietEnd_ && now < end_;
}

unsigned SeedDrawing(int n, int value) {
  // Seed 0 is never tried: the loop ends when the counter wraps round to it, which leaves 0 free
  // to mean that none was found.
  for (unsigned seed = 1; seed != 0; ++seed) {
    LoggedRandomSeed(seed);
    if (LoggedRandom(n) == value) return seed;
  }
  ADD_FAILURE() << "no seed draws " << value << " of " << n;
  return 0;
}

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "varlo-test-XXXXXX").string();
  // mkdtemp replaces the X's in the pattern itself, which then holds the folder's real name.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ec;
  // The error_code form reports a failed removal without throwing, as a destructor must not.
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

bool Has(const std::string& text, const std::string& what) { return text.find(what) != std::string::npos; }

int Count(const std::string& text, const std::string& what) {
  int n = 0;
  // Steps past each match, so "aa" is found twice in "aaaa", not three times.
  for (std::size_t at = 0; (at = text.find(what, at)) != std::string::npos; at += what.size()) ++n;
  return n;
}

std::map<std::string, std::string> FolderSnapshot(const std::string& folder) {
  namespace fs = std::filesystem;
  std::map<std::string, std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(folder)) {
    // symlink_status does not follow links, so a link is recorded as a link and not as its target.
    const fs::file_status st = fs::symlink_status(e.path());
    std::string what = std::to_string(static_cast<int>(st.type()));
    if (st.type() == fs::file_type::regular) {
      std::ifstream in(e.path(), std::ios::binary);
      what += ":" + std::string(std::istreambuf_iterator<char>(in), {});
    } else if (st.type() == fs::file_type::symlink) {
      what += ":" + fs::read_symlink(e.path()).string();
    }
    out[e.path().string()] = what;
  }
  return out;
}

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  for (char c : text) {
    if (c == '\n') {
      // A CR is dropped only right before an LF; one anywhere else stays in the line.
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

std::string ProgramDir() {
  char path[PATH_MAX] = {};
  // readlink adds no terminating zero, so the string is built from the returned length.
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  const std::string p(path, n > 0 ? static_cast<std::size_t>(n) : 0);
  return p.substr(0, p.rfind('/'));
}

std::string SourceDir() {
  std::ifstream cache(ProgramDir() + "/../CMakeCache.txt");
  std::string line;
  const std::string key = "CMAKE_HOME_DIRECTORY:INTERNAL=";
  while (std::getline(cache, line))
    if (line.rfind(key, 0) == 0) return line.substr(key.size());
  return ".";
}

}  // namespace testsupport
