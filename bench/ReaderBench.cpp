// What the readers cost against what their files hold.
//
// BM_IniOpen: an INI file opened whole, in shapes from the plainest to the
// most sections a file of its size can hold. The counters: the most the
// heap held during the open against the file's size (peak_per_file_byte),
// and the open's time against reading the file's bytes alone in the same
// run (x_raw_read).
//
// BM_IniLongFirstLine: a 15 MB INI file whose first line is 15 MB long (a
// section's name, or a line before any section), then a character list of
// 32, opened and read as the character list reads it (Count, then each
// Name and Type). The counter: its time against the reader before the
// text was kept in one block (x_reader_before, measured in the same run;
// that reader kept each section's name and lines as strings of their own).
//
// BM_MapListVisit: one visit of the lobby's session screens on the way to
// a game (the session list entered, then the map choice, the host's and a
// joiner's checks of the map chosen) with a map list of 600 000 sections
// after its three maps. The counters: the map list's reads a visit
// (reads_per_visit, from inotify), and the visit's time against one parse
// of the list in the same run (x_one_parse).
#include <benchmark/benchmark.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Files.h"
#include "engine/Gb2312.h"
#include "heap/HeapMeter.h"
#include "engine/IniFile.h"
#include "frontend/LobbyNet.h"
#include "frontend/SelectMap.h"
#include "gamedata/GameTree.h"
#include "shell/Screen.h"
#include "support/BenchFixture.h"
#include "world/Game.h"
#include "world/MapList.h"

namespace {

using Clock = std::chrono::steady_clock;
double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// A temporary game folder of its own.
struct Folder {
  std::string root;
  Folder() {
    char pattern[] = "/tmp/varlo-bench-XXXXXX";
    if (const char* dir = mkdtemp(pattern)) root = dir;
  }
  ~Folder() {
    std::error_code ec;
    if (!root.empty()) std::filesystem::remove_all(root, ec);
  }
};

std::string Shape(int shape) {
  constexpr std::size_t kSize = 15u << 20;
  std::string text;
  text.reserve(kSize + 64);
  for (int i = 0; text.size() < kSize; ++i) {
    switch (shape) {
      case 0:  // a character list: sections of a few keys
        text += "[Player" + std::to_string(i) + "]\r\nName=p" + std::to_string(i) + "\r\nType=1\r\nLevel=3\r\n";
        break;
      case 1:  // nothing but empty sections, as the 3 million of a damaged list
        text += "[";
        text += static_cast<char>('a' + i % 26);
        text += "]\r\n";
        break;
      default:  // one section of short keys
        text += i == 0 ? "[Init]\r\n" : "k=" + std::to_string(i % 10) + "\r\n";
        break;
    }
  }
  return text;
}

void BM_IniOpen(benchmark::State& state) {
  Folder folder;
  const std::string text = Shape(static_cast<int>(state.range(0)));
  if (folder.root.empty() || !gamedata::WriteFile(folder.root, "\\big.ini", text)) std::abort();
  SetGameRoot(folder.root);
  double open = 0, raw = 0;
  std::size_t peak = 0;
  for (auto _ : state) {
    const Clock::time_point t0 = Clock::now();
    std::string bytes;
    if (!ReadWholeFile("\\big.ini", bytes)) std::abort();
    benchmark::DoNotOptimize(bytes.data());
    bytes = std::string();
    const Clock::time_point t1 = Clock::now();
    heapmeter::MarkHeap();
    {
      TMyIniFile ini;
      if (!ini.Open("\\big.ini")) std::abort();
      benchmark::DoNotOptimize(ini.ReadInteger("Nowhere", "k", 0));
    }
    peak = std::max(peak, heapmeter::HeapPeakSinceMark());
    const Clock::time_point t2 = Clock::now();
    raw += Seconds(t1 - t0);
    open += Seconds(t2 - t1);
    state.SetIterationTime(Seconds(t2 - t1));
  }
  state.counters["peak_per_file_byte"] = static_cast<double>(peak) / static_cast<double>(text.size());
  state.counters["x_raw_read"] = raw > 0 ? open / raw : 0;
  state.counters["file_mb"] = static_cast<double>(text.size()) / (1 << 20);
  SetGameRoot("");
}
BENCHMARK(BM_IniOpen)->Arg(0)->Arg(1)->Arg(2)->UseManualTime()->Unit(benchmark::kMillisecond);

// The INI reader before the text was kept in one block: the reference of
// BM_IniLongFirstLine.
class ReaderBefore {
 public:
  explicit ReaderBefore(std::string_view text) {
    text = SkipUtf8Mark(text);
    Section* current = nullptr;
    std::size_t start = 0;
    while (start < text.size()) {
      std::size_t end = text.find_first_of("\r\n", start);
      if (end == std::string_view::npos) end = text.size();
      const std::string_view line = text.substr(start, end - start);
      start = end;
      if (start < text.size()) start += text.compare(start, 2, "\r\n") == 0 ? 2 : 1;
      if (line.empty() || line.front() == ';') continue;
      if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
        sections_.push_back(Section{std::string(line.substr(1, line.size() - 2)), {}});
        current = &sections_.back();
      } else if (current) {
        current->lines.emplace_back(line);
      }
    }
  }
  std::string Read(std::string_view section, std::string_view key, std::string_view def) const {
    for (const Section& s : sections_) {
      if (!IniNameEquals(s.name, section)) continue;
      for (const std::string& line : s.lines) {
        const std::size_t eq = line.find('=');
        if (eq != std::string::npos && IniNameEquals(std::string_view(line).substr(0, eq), key)) {
          return line.substr(eq + 1);
        }
      }
      break;
    }
    return std::string(def);
  }

 private:
  struct Section {
    std::string name;
    std::vector<std::string> lines;
  };
  std::vector<Section> sections_;
};

// What the character list reads of its file.
template <typename Reader>
std::size_t ReadAsTheCharacterList(const Reader& ini) {
  std::size_t got = ini.Read("Init", "Count", "0").size();
  for (int i = 0; i < 32; ++i) {
    char section[24];
    std::snprintf(section, sizeof section, "Player%03d", i);
    got += ini.Read(section, "Name", "").size() + ini.Read(section, "Type", "0").size();
  }
  return got;
}

// TMyIniFile as the character list's reads see it.
struct ReaderNow {
  TMyIniFile& ini;
  std::string Read(std::string_view section, std::string_view key, std::string_view def) const {
    return ini.ReadString(section, key, def);
  }
};

void BM_IniLongFirstLine(benchmark::State& state) {
  Folder folder;
  constexpr std::size_t kLine = 15u << 20;
  std::string text = state.range(0) == 0 ? "[" + std::string(kLine - 4, 'n') + "]\r\n" : std::string(kLine - 2, 'n') + "\r\n";
  text += "[Init]\r\nCount=32\r\n";
  for (int i = 0; i < 32; ++i) {
    char section[24];
    std::snprintf(section, sizeof section, "Player%03d", i);
    text += "[" + std::string(section) + "]\r\nName=p" + std::to_string(i) + "\r\nType=" + std::to_string(i % 4) + "\r\n";
  }
  if (folder.root.empty() || !gamedata::WriteFile(folder.root, "\\long.ini", text)) std::abort();
  SetGameRoot(folder.root);
  double now = 0, before = 0;
  for (auto _ : state) {
    const Clock::time_point t0 = Clock::now();
    {
      std::string bytes;
      if (!ReadWholeFile("\\long.ini", bytes)) std::abort();
      const ReaderBefore ini(bytes);
      if (ReadAsTheCharacterList(ini) == 0) std::abort();
    }
    const Clock::time_point t1 = Clock::now();
    {
      TMyIniFile ini;
      if (!ini.Open("\\long.ini") || ReadAsTheCharacterList(ReaderNow{ini}) == 0) std::abort();
    }
    const Clock::time_point t2 = Clock::now();
    before += Seconds(t1 - t0);
    now += Seconds(t2 - t1);
    state.SetIterationTime(Seconds(t2 - t1));
  }
  state.counters["x_reader_before"] = before > 0 ? now / before : 0;
  state.counters["before_ms"] = before * 1000 / static_cast<double>(state.iterations());
  SetGameRoot("");
}
BENCHMARK(BM_IniLongFirstLine)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// The openings of one file by anyone (a close between two keeps them
// apart, as two events alike in a row would be merged).
int CountOpens(int fd) {
  alignas(inotify_event) char buffer[4096];
  int opens = 0;
  ssize_t n = 0;
  while ((n = read(fd, buffer, sizeof buffer)) > 0) {
    for (char* p = buffer; p < buffer + n;) {
      const auto* e = reinterpret_cast<const inotify_event*>(p);
      if (e->mask & IN_OPEN) ++opens;
      p += sizeof(inotify_event) + e->len;
    }
  }
  return opens;
}

void BM_MapListVisit(benchmark::State& state) {
  const bench::DemoValley& valley = bench::Valley();
  if (!valley.ok) {
    state.SkipWithError("no demo folder");
    return;
  }
  SetGameRoot(valley.root);
  std::string list = "[Counts]\r\nCount=3\r\n";
  const char* const names[] = {"arena", "valley", "duel"};
  for (int i = 0; i < 3; ++i) list += "[Map00" + std::to_string(i) + "]\r\nName=" + names[i] + "\r\nComment=a map\r\n";
  for (int i = 0; i < 600000; ++i) list += "[Filler" + std::to_string(i) + "]\r\n";
  if (!gamedata::WriteFile(valley.root, "\\Net\\Maps\\MapInfo.ini", list)) std::abort();
  // The session layer has nothing to list here.
  const LobbyNetSteps saved = LobbyNetTable();
  LobbyNetTable().enumSessions = [](TSessionTable&) {};
  const int fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (fd < 0 || inotify_add_watch(fd, (valley.root + "/Net/Maps/MapInfo.ini").c_str(), IN_OPEN | IN_CLOSE_NOWRITE) < 0) {
    std::abort();
  }
  double visits = 0, parse = 0, reads = 0;
  for (auto _ : state) {
    const Clock::time_point t0 = Clock::now();
    TMapList once;
    if (!once.Load() || once.Count() != 3) std::abort();
    const Clock::time_point t1 = Clock::now();
    CountOpens(fd);
    ScreenSetState(ScreenId::SelectSession);
    ScreenSetState(ScreenId::SelectMap);
    // The host's choice and a joiner's checks, then the list the game's
    // start takes the map from.
    const bool ok = LobbyNetTable().isLocalMap("arena") && LobbyNetTable().mapLoads("arena") &&
                    IsLocalMapName("arena") && SelectMap.MapCount() == 3;
    if (!ok) std::abort();
    const Clock::time_point t2 = Clock::now();
    reads += CountOpens(fd);
    parse += Seconds(t1 - t0);
    visits += Seconds(t2 - t1);
    state.SetIterationTime(Seconds(t2 - t1));
  }
  close(fd);
  LobbyNetTable() = saved;
  ScreenSetState(ScreenId::Title);
  const double n = static_cast<double>(state.iterations());
  state.counters["reads_per_visit"] = n > 0 ? reads / n : 0;
  state.counters["x_one_parse"] = parse > 0 ? visits / parse : 0;
}
BENCHMARK(BM_MapListVisit)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
