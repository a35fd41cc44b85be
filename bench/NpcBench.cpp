// Characters on the demo valley, each against its reference in the same
// run:
// - a character frame (every slot 1..107 taken, 40 of them in the view,
//   the eight network players with name labels, two with afterimage
//   trails: the light pass, TNpcSet::Update and the map drawn with its
//   characters) against the map frame of the same view;
// - the best-first search over a fixed table of near and far pairs against
//   a plain A* written here (binary heap, the same costs and walk test, an
//   admissible heuristic);
// - the table in motion: slots 1..107 walking or running between valley
//   cells, half of them with the best-first finder, commanded anew at each
//   decision point as the AI's approach does, against the map frame.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <queue>
#include <random>
#include <string>
#include <vector>

#include "engine/DxDraw.h"
#include "media/Font16.h"
#include "platform/Clock.h"
#include "support/BenchFixture.h"
#include "world/Map.h"
#include "world/Npc.h"
#include "world/NpcSet.h"
#include "world/Option.h"
#include "world/PathFinder.h"

namespace {

constexpr int kViewX = 24 * 64, kViewY = 100 * 16;

// The demo valley, with the small font and the network players' name labels.
bool Ready() {
  static const bool ready = [] {
    if (!bench::Valley().ok) return false;
    Font16.Load();
    NpcDrawQueryTable().playerName = [](int) { return "player"; };
    return true;
  }();
  return ready;
}

void FreeAll() {
  for (TNpc& n : Npc) n.FreeDataRes();
}

// One character from a record of its resource file, registered on a cell.
void Seat(int slot, const char* res, int column, int row) {
  TNpc& n = Npc[slot];
  n.FreeDataRes();
  n.Init(slot);
  std::snprintf(n.NpcIni, sizeof n.NpcIni, "%s", res);
  n.Kind = slot >= 100 ? 6 : 1;
  n.Dir = slot % 8;
  n.m_Doing = 0;
  n.LoadDataRes();
  n.SetPos(column, row);
}

// Slots 1..107: the first 32 and the eight players in the view, the rest
// on free cells elsewhere on the map.
bool SeatAll() {
  static const char* const kMap[] = {"bandit.ini", "wolf.ini", "villager.ini"};
  static const char* const kPlayers[] = {"langzi.ini", "nvxia.ini", "jianke.ini", "shusheng.ini"};
  Map.SetView(kViewX, kViewY);
  int c0, r0, c1, r1;
  Map.GetVisibleRange(c0, r0, c1, r1);
  int inView = 0, slot = 1, player = 100;
  for (int r = r0 + 6; r <= r1 - 12 && (slot <= 32 || player <= 107); r += 2) {
    for (int c = c0 + 2; c <= c1 - 2 && (slot <= 32 || player <= 107); c += 2) {
      if (Map.GetFlags(c, r) != 0) continue;
      if (slot <= 32) {
        Seat(slot, kMap[slot % 3], c, r);
        ++slot;
      } else {
        Seat(player, kPlayers[player % 4], c, r);
        ++player;
      }
      ++inView;
    }
  }
  for (int r = 4; r < Map.Rows() - 4 && slot <= 96; r += 3) {
    for (int c = 2; c < Map.Columns() - 2 && slot <= 96; c += 3) {
      if (Map.GetFlags(c, r) != 0 || (r >= r0 && r <= r1 && c >= c0 && c <= c1)) continue;
      Seat(slot, kMap[slot % 3], c, r);
      ++slot;
    }
  }
  Npc[5].res.m_ShowTrack = 1;
  Npc[101].res.m_ShowTrack = 1;
  return inView == 40 && slot == 97 && player == 108;
}

void Frame(bool characters) {
  Map.TickTiles();
  Map.Update();
  Map.ResetLights(26);
  for (int i = 0; i < 8; ++i) Map.AddLight(28 + i, 110 + 3 * i, 31);
  if (characters) {
    NpcSet.Light();
    NpcSet.Update();
  }
  Map.Darken(31);
  DDSetClipRect(WvRect{0, 0, 640, 480});
  if (DDLockBackBuf()) {
    Map.Draw();
    DDUnlockBackBuf();
  }
}

// The map frame of the view, as the map benchmark has it, without characters.
void BM_MapFrame(benchmark::State& state) {
  if (!Ready()) {
    state.SkipWithError("the demo map did not load");
    return;
  }
  FreeAll();
  Map.SetView(kViewX, kViewY);
  for (auto _ : state) Frame(false);
}
BENCHMARK(BM_MapFrame)->Unit(benchmark::kMicrosecond);

void BM_CharacterFrame(benchmark::State& state) {
  if (!Ready() || !SeatAll()) {
    state.SkipWithError("the characters could not be seated");
    return;
  }
  for (auto _ : state) {
    Frame(true);
    // The figures stay in the view: a stand-in of the steps moves nobody.
    if (Map.OriginX() != kViewX || Map.OriginY() != kViewY) Map.SetView(kViewX, kViewY);
  }
  FreeAll();
}
BENCHMARK(BM_CharacterFrame)->Unit(benchmark::kMicrosecond);


// --- path searches -------------------------------------------------------------

struct Pair {
  int sc, sr, tc, tr;
};

// Pairs of free valley cells: 400 within 20 cells of each other, 100 more
// than 30 apart (beyond what the best-first search's cost limit reaches).
void Pairs(std::vector<Pair>& near, std::vector<Pair>& far) {
  std::mt19937 random(2024);
  const auto freeCell = [&](int& c, int& r) {
    do {
      c = 1 + static_cast<int>(random() % static_cast<unsigned>(Map.Columns() - 2));
      r = 2 + static_cast<int>(random() % static_cast<unsigned>(Map.Rows() - 4));
    } while (Map.GetFlags(c, r) != 0);
  };
  while (near.size() < 400 || far.size() < 100) {
    Pair p;
    freeCell(p.sc, p.sr);
    freeCell(p.tc, p.tr);
    const int d = Map.GetDistance(p.sc, p.sr, p.tc, p.tr);
    if (d >= 1 && d <= 20 && near.size() < 400) near.push_back(p);
    else if (d > 30 && d < 60 && far.size() < 100) far.push_back(p);
  }
}

// A plain A*: from S to T over the same walk test and step costs (2 between
// cells that share an edge, 4 at a corner), with a binary heap and the
// heuristic 2 (|du| + |dv|) on the grid's diagonal axes, which no way can
// beat (an edge step moves one of them by one for 2).
class AStar {
 public:
  int Find(int sc, int sr, int tc, int tr) {
    const int columns = Map.Columns(), rows = Map.Rows();
    const std::size_t n = static_cast<std::size_t>(columns) * rows;
    if (g_.size() != n) {
      g_.assign(n, 0);
      stamp_.assign(n, 0);
    }
    ++gen_;
    const auto index = [&](int c, int r) { return static_cast<std::size_t>(r) * columns + c; };
    const auto heuristic = [&](int c, int r) {
      const int du = (c + (r + 1) / 2) - (tc + (tr + 1) / 2), dv = (c - r / 2) - (tc - tr / 2);
      return 2 * (std::abs(du) + std::abs(dv));
    };
    const std::uint8_t sBits = static_cast<std::uint8_t>(Map.GetFlags(sc, sr)) & 0xF0;
    const std::uint8_t tBits = static_cast<std::uint8_t>(Map.GetFlags(tc, tr)) & 0xF0;
    Map.SetBarrier(sc, sr, 0);
    Map.SetBarrier(tc, tr, 0);
    using Entry = std::pair<int, std::int64_t>;  // (f, cell)
    std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;
    g_[index(sc, sr)] = 0;
    stamp_[index(sc, sr)] = gen_;
    open.push({heuristic(sc, sr), static_cast<std::int64_t>(index(sc, sr))});
    int cost = -1;
    while (!open.empty()) {
      const auto [f, at] = open.top();
      open.pop();
      const int c = static_cast<int>(at % columns), r = static_cast<int>(at / columns);
      const int g = g_[static_cast<std::size_t>(at)];
      if (f > g + heuristic(c, r)) continue;  // a stale entry
      if (c == tc && r == tr) {
        cost = g;
        break;
      }
      for (int d = 0; d < 8; ++d) {
        if (!Map.CanWalk(c, r, d)) continue;
        int nc = c, nr = r;
        Map.Neighbour(nc, nr, d);
        const int ng = g + (d & 1 ? 2 : 4);
        const std::size_t i = index(nc, nr);
        if (stamp_[i] == gen_ && g_[i] <= ng) continue;
        stamp_[i] = gen_;
        g_[i] = ng;
        open.push({ng + heuristic(nc, nr), static_cast<std::int64_t>(i)});
      }
    }
    Map.SetBarrier(sc, sr, sBits);
    Map.SetBarrier(tc, tr, tBits);
    return cost;
  }

 private:
  std::vector<int> g_;
  std::vector<std::uint32_t> stamp_;
  std::uint32_t gen_ = 0;
};

const std::vector<Pair>& Table(bool far) {
  static std::vector<Pair> near, farPairs;
  if (near.empty()) Pairs(near, farPairs);
  return far ? farPairs : near;
}

void BM_StarSearch(benchmark::State& state) {
  if (!Ready()) {
    state.SkipWithError("the demo map did not load");
    return;
  }
  FreeAll();
  const std::vector<Pair>& pairs = Table(state.range(0) != 0);
  TStarPathFinder finder;
  int found = 0;
  for (auto _ : state) {
    for (const Pair& p : pairs) found += finder.FindPath(p.sc, p.sr, p.tc, p.tr);
  }
  state.counters["per_search_us"] =
      benchmark::Counter(static_cast<double>(state.iterations() * pairs.size()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["found"] = static_cast<double>(found) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_StarSearch)->Arg(0)->Arg(1)->ArgName("far")->Unit(benchmark::kMicrosecond);

void BM_PlainAStar(benchmark::State& state) {
  if (!Ready()) {
    state.SkipWithError("the demo map did not load");
    return;
  }
  FreeAll();
  const std::vector<Pair>& pairs = Table(state.range(0) != 0);
  AStar search;
  int found = 0;
  for (auto _ : state) {
    for (const Pair& p : pairs) found += search.Find(p.sc, p.sr, p.tc, p.tr) >= 0;
  }
  state.counters["per_search_us"] =
      benchmark::Counter(static_cast<double>(state.iterations() * pairs.size()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["found"] = static_cast<double>(found) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_PlainAStar)->Arg(0)->Arg(1)->ArgName("far")->Unit(benchmark::kMicrosecond);

// --- the table in motion ------------------------------------------------------------

std::mt19937 g_motion(7);

void Recommand(int slot) {
  TNpc& n = Npc[slot];
  int c, r;
  do {
    c = n.MapX + static_cast<int>(g_motion() % 25) - 12;
    r = n.MapY + static_cast<int>(g_motion() % 49) - 24;
  } while (!Map.InMap(c, r) || c < 1 || r < 2);
  n.SetCommand(g_motion() % 3 == 0 ? NpcAction::Run : NpcAction::Walk, c, r);
}

void BM_TableInMotion(benchmark::State& state) {
  if (!Ready()) {
    state.SkipWithError("the demo map did not load");
    return;
  }
  FreeAll();
  static const char* const kRes[] = {"bandit.ini", "wolf.ini", "villager.ini", "langzi.ini"};
  std::mt19937 random(11);
  for (int slot = 1; slot < NpcSlots::kCount; ++slot) {
    if (slot > NpcSlots::kLastMap && slot < NpcSlots::kFirstNet) continue;
    int c, r;
    do {
      c = 1 + static_cast<int>(random() % static_cast<unsigned>(Map.Columns() - 2));
      r = 2 + static_cast<int>(random() % static_cast<unsigned>(Map.Rows() - 4));
    } while (Map.GetFlags(c, r) != 0);
    Seat(slot, kRes[slot % 4], c, r);
    Npc[slot].Kind = 1;  // no stamina to pay
    Npc[slot].PathFinder = slot % 2;
    Npc[slot].m_ProcessAI = 1;
  }
  // The AI's approach: at every decision point a new walk or run.
  NpcActionCalls& calls = NpcActionCallTable();
  const NpcActionCalls saved = calls;
  calls.ai = [](int slot) { Recommand(slot); };
  calls.followed = [] { return 0; };
  // Time passes as in the game, a frame every 33 ms, so that standing
  // characters reach their decision points too.
  plat::ManualClock clock;
  plat::SetClock(&clock);
  for (auto _ : state) {
    clock.AdvanceMs(33);
    NpcSet.Update();
  }
  plat::SetClock(nullptr);
  int taken = 0, moving = 0;
  for (const TNpc& n : Npc) {
    taken += n.Taken();
    moving += n.Taken() && (n.m_Doing == NpcAction::Walk || n.m_Doing == NpcAction::Run);
  }
  state.counters["taken"] = taken;
  state.counters["moving"] = moving;
  calls = saved;
  FreeAll();
}
BENCHMARK(BM_TableInMotion)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
