// What the readers cost against what their files hold.
//
// BM_IniOpen: an INI file opened whole, in shapes from the plainest to the
// most sections a file of its size can hold. The counters: the most the
// heap held during the open against the file's size (peak_per_file_byte),
// and the open's time against reading the file's bytes alone in the same
// run (x_raw_read).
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
#include <string>

#include "engine/Files.h"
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
