// A run of the headless game in the demo arena driven by an input script
// that grows stage by stage: the player's cell and view as Enter centres
// it, the player's traced states, walks toward a cell by clicks over the
// map's walk test, screenshots, and the arena's objects and starts. Shared
// by the end-to-end tests of the player and of the panels.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "e2e/Headless.h"
#include "e2e/Lobby.h"
#include "e2e/TitleFrame.h"
#include "support/TestSupport.h"
#include "world/Map.h"

namespace e2e {

// DirectInput key codes.
constexpr int kKeyEnter = 28, kKeyA = 30, kKeyZ = 44;

struct Cell {
  int c = 0, r = 0;
  bool operator==(const Cell&) const = default;
};

struct Centred {
  int frame = 0;
  Cell cell;
  int originX = 0, originY = 0;
};

// The player's state as its last trace line before a frame gave it.
struct State {
  int frame = 0;
  int code = 0;
  int level = 0, exp = 0;
  Cell cell;
  int life = 0, lifeMax = 0, mana = 0, manaMax = 0;
  std::string goods, arts;
};

// The samples of a WAVE file's data chunk, 16-bit.
inline std::vector<std::int16_t> WaveSamples(const std::string& wave) {
  std::vector<std::int16_t> out;
  for (std::size_t at = 12; at + 8 <= wave.size();) {
    const auto le32 = [&](std::size_t p) {
      std::uint32_t v = 0;
      for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(wave[p + static_cast<std::size_t>(i)]);
      return v;
    };
    const std::uint32_t size = le32(at + 4);
    if (wave.compare(at, 4, "data") == 0) {
      for (std::size_t i = at + 8; i + 1 < wave.size() && i < at + 8 + size; i += 2) {
        out.push_back(static_cast<std::int16_t>(static_cast<unsigned char>(wave[i]) |
                                                static_cast<unsigned char>(wave[i + 1]) << 8));
      }
      break;
    }
    at += 8 + size + (size & 1);
  }
  return out;
}

// The arena's object file with the random calls (objects of kind 4: the
// birds and the frog) silent: they come when the game's random generator,
// seeded afresh every run, says so, and one that falls into a measured
// window of a recording changes its loudness. The objects stay where they
// are; only their sound files go.
inline std::string WithoutRandomCalls(const std::string& objects) {
  static const std::regex sound("(^|\n)WavFile=[^\r\n]*");
  std::string out;
  for (std::size_t at = 0; at < objects.size();) {
    std::size_t next = objects.find("\n[", at);
    next = next == std::string::npos ? objects.size() : next + 1;
    const std::string section = objects.substr(at, next - at);
    const bool random = std::regex_search(section, std::regex("(^|\n)Kind=4\r?(\n|$)"));
    out += random ? std::regex_replace(section, sound, "$1WavFile=") : section;
    at = next;
  }
  return out;
}

class ArenaRun : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new testsupport::TempDir;
    ASSERT_TRUE(e2e::MakeGameFolder(Game()));
    // The arena's first start as its only one: the host begins there.
    ASSERT_TRUE(e2e::OnlyFirstStart(Game(), "arena"));
  }
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
  }
  static std::string Game() { return dir_->path() + "/game"; }

  void SetUp() override {
    ASSERT_EQ(map_.Init(), 1);
    ASSERT_EQ(map_.LoadFromBytes(e2e::ReadFile(Game() + "/Net/Maps/arena/arena.map")), 1);
    map_.SetViewRect(WvRect{0, 0, 640, 480});
    objects_ = e2e::ReadFile(Game() + "/Net/Maps/arena/arena.obj");
    // Decorations stand as walls and doors as obstacles on their cells.
    const std::regex object("Kind=([01])\\r?\\n(?:[^\\[]*?\\n)?MapX=([0-9]+)\\r?\\nMapY=([0-9]+)");
    for (auto it = std::sregex_iterator(objects_.begin(), objects_.end(), object); it != std::sregex_iterator(); ++it) {
      map_.SetFlags(std::stoi((*it)[2]), std::stoi((*it)[3]), (*it)[1] == "0" ? 0x80 : 0x40);
    }
    // The lobby road starts the arena; the script's frames after it, and
    // the trace's as Run reads them, count from the game's first frame.
    script_ = "0 instance " + Instance() + "\n" + e2e::EnterGame(Game());
    frame_ = 8;
  }

  // Runs the script so far with the given tail, quits after `last`, and
  // keeps the trace.
  std::vector<std::string> Run(const std::string& tail, int last) {
    const std::string trace = dir_->path() + "/trace" + std::to_string(++runs_) + ".txt";
    const std::string script = "0 trace " + trace + "\n" + script_ + tail + std::to_string(last + 1) + " quit\n";
    EXPECT_EQ(e2e::RunGame(Game(), script, 120000), 0);
    lines_ = e2e::Lines(e2e::ReadFile(trace));
    const long start = e2e::FrameOf(lines_, "state 1");
    for (std::string& line : lines_) {
      const std::size_t space = line.find(' ');
      if (space == std::string::npos || space == 0) continue;
      line = std::to_string(std::stol(line.substr(0, space)) - start) + line.substr(space);
    }
    return lines_;
  }
  void Append(const std::string& lines) { script_ += lines; }
  std::string At(int frame, const std::string& command) { return std::to_string(frame) + " " + command + "\n"; }

  // Enter centres the view on the player; the trace says on what.
  std::optional<Centred> Centre() {
    const int f = frame_;
    Append(At(f, "key 28 down") + At(f + 1, "key 28 up"));
    frame_ = f + 3;
    Run("", frame_);
    const std::regex re("^([0-9]+) player centred on (-?[0-9]+) (-?[0-9]+) view (-?[0-9]+) (-?[0-9]+)$");
    std::optional<Centred> out;
    for (const std::string& line : lines_) {
      std::smatch m;
      if (std::regex_match(line, m, re) && std::stoi(m[1]) >= f) {
        out = Centred{std::stoi(m[1]), {std::stoi(m[2]), std::stoi(m[3])}, std::stoi(m[4]), std::stoi(m[5])};
      }
    }
    return out;
  }

  // The screen point of a cell's middle with the view at an origin.
  std::pair<int, int> Screen(const Centred& view, Cell cell) {
    map_.SetView(view.originX, view.originY);
    int x, y;
    map_.CellToScreen(cell.c, cell.r, x, y);
    return {x + 32, y + 16};
  }
  // The cursor moves twice the system mouse's motion from (0, 0): the
  // system point for a screen point.
  std::string MouseTo(int frame, std::pair<int, int> p) {
    return At(frame, "mouse at " + std::to_string(p.first / 2) + " " + std::to_string(p.second / 2));
  }
  // A left click at a screen point: the move (hover) first, then the button.
  void ClickAt(std::pair<int, int> p, int settle = 2) {
    Append(MouseTo(frame_, p) + At(frame_ + settle, "mouse left down") + At(frame_ + settle + 1, "mouse left up"));
    frame_ += settle + 2;
  }
  void Key(int code) {
    Append(At(frame_, "key " + std::to_string(code) + " down") + At(frame_ + 1, "key " + std::to_string(code) + " up"));
    frame_ += 2;
  }
  void Wait(int frames) { frame_ += frames; }
  // Traces the tick of the current frame: its place in a recording.
  int Mark() {
    Append(At(frame_, "trace-time"));
    return frame_++;
  }
  // The sample frame of a recording (22050 a second) at a marked frame, -1
  // when the trace holds no mark there.
  long SampleAt(int frame) const {
    const std::string prefix = std::to_string(frame) + " tick ";
    for (const std::string& line : lines_) {
      if (line.rfind(prefix, 0) == 0) return std::stol(line.substr(prefix.size())) * 22050 / 1000;
    }
    return -1;
  }
  // A drag with the left button from one screen point to another.
  void DragTo(std::pair<int, int> from, std::pair<int, int> to) {
    Append(MouseTo(frame_, from) + At(frame_ + 2, "mouse left down") + MouseTo(frame_ + 4, to) +
           At(frame_ + 6, "mouse left up"));
    frame_ += 8;
  }

  // The player's states traced from a frame on.
  std::vector<State> States(int from) const {
    const std::regex re("^([0-9]+) player (100[0-3]) level (-?[0-9]+) exp (-?[0-9]+) next -?[0-9]+ money -?[0-9]+"
                        " cell (-?[0-9]+) (-?[0-9]+) life (-?[0-9]+)/(-?[0-9]+) thew -?[0-9]+/-?[0-9]+"
                        " mana (-?[0-9]+)/(-?[0-9]+) .* goods(.*) arts(.*)$");
    std::vector<State> out;
    for (const std::string& line : lines_) {
      std::smatch m;
      if (!std::regex_match(line, m, re) || std::stoi(m[1]) < from) continue;
      State s;
      s.frame = std::stoi(m[1]);
      s.code = std::stoi(m[2]);
      s.level = std::stoi(m[3]);
      s.exp = std::stoi(m[4]);
      s.cell = {std::stoi(m[5]), std::stoi(m[6])};
      s.life = std::stoi(m[7]);
      s.lifeMax = std::stoi(m[8]);
      s.mana = std::stoi(m[9]);
      s.manaMax = std::stoi(m[10]);
      s.goods = m[11];
      s.arts = m[12];
      out.push_back(s);
    }
    return out;
  }
  bool Traced(const std::string& text, int from) const {
    for (const std::string& line : lines_) {
      if (line.find(text) != std::string::npos && std::atoi(line.c_str()) >= from) return true;
    }
    return false;
  }

  // The cell of the first object of a name in the arena's object file.
  Cell ObjectCell(const std::string& name) const {
    const std::regex re("ObjName=" + name + "[0-9]+\\r?\\n(?:[^\\[]*?\\n)?MapX=([0-9]+)\\r?\\nMapY=([0-9]+)");
    std::smatch m;
    if (!std::regex_search(objects_, m, re)) return {};
    return {std::stoi(m[1]), std::stoi(m[2])};
  }
  std::string Tail() const {
    std::string out;
    for (std::size_t i = lines_.size() > 40 ? lines_.size() - 40 : 0; i < lines_.size(); ++i) out += lines_[i] + "\n";
    return out + "script:\n" + script_.substr(script_.size() > 600 ? script_.size() - 600 : 0);
  }
  static int Distance(Cell a, Cell b) { return std::max(std::abs(a.c - b.c), std::abs(a.r - b.r) / 2); }

  // The walking distance of every cell to a cell, over the map's walk test
  // with the objects' walls and doors marked; -1 where it cannot be reached.
  std::vector<int> DistancesTo(Cell target) const {
    std::vector<int> d(static_cast<std::size_t>(map_.Columns()) * map_.Rows(), -1);
    std::vector<Cell> todo{target};
    d[static_cast<std::size_t>(target.r) * map_.Columns() + target.c] = 0;
    for (std::size_t i = 0; i < todo.size(); ++i) {
      const Cell at = todo[i];
      for (int dir = 0; dir < 8; ++dir) {
        int c = at.c, r = at.r;
        map_.Neighbour(c, r, dir);
        if (!map_.InMap(c, r) || !map_.CanWalk(at.c, at.r, dir)) continue;
        int& slot = d[static_cast<std::size_t>(r) * map_.Columns() + c];
        if (slot >= 0) continue;
        slot = d[static_cast<std::size_t>(at.r) * map_.Columns() + at.c] + 1;
        todo.push_back({c, r});
      }
    }
    return d;
  }

  // Walks by clicks toward a cell until it lies well inside the view, with
  // the view centred on the player: each click goes to the free cell in
  // sight that lies nearest to the target by the way there. Each step is
  // one run.
  std::optional<Centred> Approach(Cell target) {
    const std::vector<int> d = DistancesTo(target);
    for (int step = 0; step < 8; ++step) {
      const auto view = Centre();
      if (!view) return std::nullopt;
      if (Inside(Screen(*view, target))) return view;
      std::optional<Cell> best;
      int bestDistance = 1 << 30;
      for (int r = 0; r < map_.Rows(); ++r) {
        for (int c = 0; c < map_.Columns(); ++c) {
          const int di = d[static_cast<std::size_t>(r) * map_.Columns() + c];
          if (di < 0 || di >= bestDistance || map_.GetFlags(c, r) != 0 || !Inside(Screen(*view, {c, r}))) continue;
          best = Cell{c, r};
          bestDistance = di;
        }
      }
      if (!best) return std::nullopt;
      ClickAt(Screen(*view, *best));
      Wait(40 + 12 * Distance(view->cell, *best));
    }
    return std::nullopt;
  }
  // Screenshots at a frame and at frames after it; the first is the one to
  // compare the others with.
  std::vector<std::string> Shots(const std::string& name, int base, const std::vector<int>& after) {
    std::vector<std::string> files;
    for (int i = -1; i < static_cast<int>(after.size()); ++i) {
      const int f = base + (i < 0 ? 0 : after[static_cast<std::size_t>(i)]);
      files.push_back(dir_->path() + "/" + name + std::to_string(f) + ".bmp");
      Append(At(f, "screenshot " + files.back()));
    }
    return files;
  }
  // The most pixels of a kind that a later screenshot has beyond the first.
  template <class Kind>
  static long MostAdded(const std::vector<std::string>& files, Kind kind) {
    const auto count = [&](const std::string& file) {
      const e2e::Frame f = e2e::ReadShot(file);
      return static_cast<long>(std::count_if(f.begin(), f.end(), kind));
    };
    const long base = count(files[0]);
    long most = 0;
    for (std::size_t i = 1; i < files.size(); ++i) most = std::max(most, count(files[i]) - base);
    return most;
  }
  // The fireball's core; nothing of the arena is as bright.
  static bool WhiteHot(const e2e::Rgb8& p) { return p.r > 235 && p.g > 235 && p.b > 200; }
  static bool Golden(const e2e::Rgb8& p) { return p.r > 200 && p.g > 160 && p.b < 140 && p.r - p.b > 100; }

  // The start positions of the map's ".mex" file.
  std::vector<Cell> Starts() const {
    const std::string mex = e2e::ReadFile(Game() + "/Net/Maps/arena/arena.mex");
    std::vector<Cell> out;
    for (std::size_t at = mex.find("\nPos"); at != std::string::npos; at = mex.find("\nPos", at + 4)) {
      const std::size_t eq = mex.find('=', at);
      if (eq == std::string::npos || eq + 16 > mex.size()) break;
      out.push_back({std::stoi(mex.substr(eq + 1, 2), nullptr, 16), std::stoi(mex.substr(eq + 9, 2), nullptr, 16)});
    }
    return out;
  }
  static bool Inside(std::pair<int, int> p) { return p.first > 80 && p.first < 560 && p.second > 80 && p.second < 400; }

  // The single-instance name of the runs.
  virtual std::string Instance() const { return "e2e-player"; }

  static inline testsupport::TempDir* dir_ = nullptr;
  TMap map_;
  std::string objects_;
  std::string script_;
  std::vector<std::string> lines_;
  int frame_ = 0;
  int runs_ = 0;
};

}  // namespace e2e
