// The panels in the arena with the local player, end to end through the
// headless game: the potion taken into quick slot 1 is dragged into the
// goods panel and back (the lists traced at each 1000, the icons on the
// screen, the drop sound in the recorded sound), a click on the tubes walks
// the player while a click on the bar does not, and Z drinks the potion
// while the spikes hurt the player, so that the life tube rises.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "e2e/ArenaRun.h"
#include "e2e/Headless.h"
#include "e2e/TitleFrame.h"
#include "engine/Gb2312.h"

namespace {

using e2e::Cell;

constexpr int kKeyF5 = 63, kKeyZ = 44;

// Screen points of the demo panels (their layouts in mkgame).
constexpr std::pair<int, int> kQuick1{16 + 16, 420 + 8 + 16};
constexpr std::pair<int, int> kGoods1{388 + 24 + 10 + 16, 36 + 46 + 10 + 16};
constexpr WvRect kQuick1Box{16, 428, 48, 460}, kGoods1Box{422, 92, 454, 124};
constexpr WvRect kLifeTube{605, 314, 614, 406};

// The samples of a WAVE file's data chunk, 16-bit.
std::vector<std::int16_t> Samples(const std::string& wave) {
  std::vector<std::int16_t> out;
  for (std::size_t at = 12; at + 8 <= wave.size();) {
    const auto le32 = [&](std::size_t p) {
      return static_cast<std::uint32_t>(static_cast<unsigned char>(wave[p])) |
             static_cast<std::uint32_t>(static_cast<unsigned char>(wave[p + 1])) << 8 |
             static_cast<std::uint32_t>(static_cast<unsigned char>(wave[p + 2])) << 16 |
             static_cast<std::uint32_t>(static_cast<unsigned char>(wave[p + 3])) << 24;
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

// The best normalised correlation of a mono sound with the left channel of
// a stereo recording, over starts from `from` to `to` (sample frames).
double BestMatch(const std::vector<std::int16_t>& heard, const std::vector<std::int16_t>& sound, long from, long to) {
  double best = 0;
  const long n = static_cast<long>(sound.size()), frames = static_cast<long>(heard.size() / 2);
  double ss = 0;
  for (std::int16_t v : sound) ss += static_cast<double>(v) * v;
  for (long s = std::max(0L, from); s <= to && s + n <= frames; ++s) {
    double sh = 0, hh = 0;
    for (long k = 0; k < n; ++k) {
      const double h = heard[static_cast<std::size_t>(2 * (s + k))];
      sh += h * sound[static_cast<std::size_t>(k)];
      hh += h * h;
    }
    if (hh > 0 && ss > 0) best = std::max(best, sh / std::sqrt(hh * ss));
  }
  return best;
}

template <class Test>
int Count(const e2e::Frame& f, const WvRect& r, Test test) {
  int n = 0;
  for (int y = r.top; y < r.bottom; ++y) {
    for (int x = r.left; x < r.right; ++x) n += test(f[static_cast<std::size_t>(y) * 640 + x]) ? 1 : 0;
  }
  return n;
}

// The sunk floor of an empty slot: dark.
bool Hollow(const e2e::Rgb8& p) { return p.r < 60 && p.g < 40 && p.b < 40; }
bool Red(const e2e::Rgb8& p) { return p.r > p.g + 60 && p.r > p.b + 60; }

class PanelsGame : public e2e::ArenaRun {
 protected:
  std::string Instance() const override { return "e2e-panels-game"; }

  // A drag with the left button from one screen point to another.
  void DragTo(std::pair<int, int> from, std::pair<int, int> to) {
    Append(MouseTo(frame_, from) + At(frame_ + 2, "mouse left down") + MouseTo(frame_ + 4, to) +
           At(frame_ + 6, "mouse left up"));
    frame_ += 8;
  }
  std::string Shot(const std::string& name) {
    const std::string file = dir_->path() + "/" + name + ".bmp";
    Append(At(frame_, "screenshot " + file));
    ++frame_;
    return file;
  }
  // The last traced state, or an empty one.
  e2e::State Last(int from) const {
    const auto states = States(from);
    return states.empty() ? e2e::State{} : states.back();
  }
};

TEST_F(PanelsGame, GoodsMoveByDragAndDropTheQuickKeyDrinksAndTheTubesLetClicksThrough) {
  const std::string heard = dir_->path() + "/heard.wav";
  // Set up before start-up, so that the recording begins with the clock.
  script_.insert(0, "0 sound record " + heard + "\n");
  ASSERT_TRUE(Centre()) << e2e::ReadFile(Game() + "/debug.txt");

  // The potion goes into the first quick entry, and its icon into slot 1.
  const Cell potion = ObjectCell("potion-life");
  ASSERT_NE(potion.c, 0);
  auto view = Approach(potion);
  ASSERT_TRUE(view);
  ClickAt(Screen(*view, potion));
  Wait(400);
  const std::string taken = Shot("taken");

  // F5 opens the goods panel; the potion is dragged from quick slot 1 into
  // its first slot, then back.
  Key(kKeyF5);
  const int opened = frame_;
  Wait(2);
  const std::string open = Shot("open");
  const int in = frame_;
  DragTo(kQuick1, kGoods1);
  Wait(4);
  const std::string moved = Shot("moved");
  const int back = frame_;
  DragTo(kGoods1, kQuick1);
  const int released = frame_ - 2;
  Append(At(released, "trace-time") + At(in - 40, "trace-time"));
  Wait(30);
  const std::string returned = Shot("returned");
  Key(kKeyF5);
  Run("", frame_);
  EXPECT_NE(Last(0).goods.find("82:potion-life.ini*1"), std::string::npos) << Tail();
  EXPECT_TRUE(Traced("panels state 0 goods 1", opened)) << Tail();
  const auto inPanel = States(in);
  ASSERT_FALSE(inPanel.empty()) << Tail();
  bool sawEntry1 = false;
  for (const e2e::State& s : inPanel) {
    if (s.code == 1000 && s.frame < back && s.goods.find(" 1:potion-life.ini*1") != std::string::npos) sawEntry1 = true;
  }
  EXPECT_TRUE(sawEntry1) << "the goods list traced with the potion in entry 1" << Tail();
  EXPECT_NE(inPanel.back().goods.find("82:potion-life.ini*1"), std::string::npos) << inPanel.back().goods;

  // On the screen: the icon in quick slot 1, then in the panel's slot 1 with
  // quick slot 1 empty, then back.
  const e2e::Frame a = e2e::ReadShot(taken), b = e2e::ReadShot(open), c = e2e::ReadShot(moved),
                   d = e2e::ReadShot(returned);
  ASSERT_EQ(c.size(), 640u * 480u);
  // An empty slot shows its dark floor; the potion's bottle covers a good
  // part of it.
  const int slot = 32 * 32;
  const int emptyQuick = Count(c, kQuick1Box, Hollow), emptyGoods = Count(b, kGoods1Box, Hollow);
  EXPECT_GT(emptyQuick, slot * 3 / 4) << "quick slot 1 empty";
  EXPECT_GT(emptyGoods, slot * 3 / 4) << "the panel's slot 1 empty";
  EXPECT_LT(Count(a, kQuick1Box, Hollow), emptyQuick - 150) << "the potion's icon in quick slot 1";
  EXPECT_LT(Count(c, kGoods1Box, Hollow), emptyGoods - 150) << "the icon in the panel's slot 1";
  EXPECT_LT(Count(d, kQuick1Box, Hollow), emptyQuick - 150) << "the icon back in quick slot 1";

  // The drop sound sounds at the release: the recording around it holds
  // its samples, the quiet before the drags does not.
  const std::vector<std::int16_t> drop = Samples(e2e::ReadGameFile(Game(), "\\sound\\界-拖放.wav"_gb));
  const std::vector<std::int16_t> recorded = Samples(e2e::ReadFile(heard));
  ASSERT_GT(drop.size(), 1000u);

  // The recording runs on the game's clock from its first frame: the tick
  // of a frame, traced, gives its place.
  const auto sample = [&](int frame) {
    const std::string prefix = std::to_string(frame) + " tick ";
    for (const std::string& line : lines_) {
      if (line.rfind(prefix, 0) == 0) return std::stol(line.substr(prefix.size())) * 22050 / 1000;
    }
    return -1L;
  };
  const long release = sample(released), quiet = sample(in - 40);
  ASSERT_GT(release, 0) << Tail();
  ASSERT_GT(quiet, 0);
  const double atRelease = BestMatch(recorded, drop, release - 2205, release + 4410);
  const double before = BestMatch(recorded, drop, quiet - 2205, quiet + 4410);
  EXPECT_GT(atRelease, 0.4) << "before " << before;
  EXPECT_LT(before, atRelease / 2);

  // A click on the bar leaves the player where it stands; a click on the
  // tubes, which cover nothing, walks it to the cell below.
  view = Centre();
  ASSERT_TRUE(view);
  ClickAt({300, 470});
  Wait(60);
  const auto stayed = Centre();
  ASSERT_TRUE(stayed);
  EXPECT_EQ(stayed->cell, view->cell);
  const std::vector<int> reach = DistancesTo(stayed->cell);
  std::optional<std::pair<int, int>> point;
  map_.SetView(stayed->originX, stayed->originY);
  for (int y = kLifeTube.top; y < kLifeTube.bottom && !point; y += 4) {
    for (int x = 602; x < 638 && !point; x += 4) {
      int col = 0, row = 0;
      map_.ScreenToCell(x, y, col, row);
      if (!map_.InMap(col, row) || map_.GetFlags(col, row) != 0) continue;
      if (reach[static_cast<std::size_t>(row) * map_.Columns() + col] > 0) point = std::pair{x, y};
    }
  }
  ASSERT_TRUE(point) << "no walkable cell under the tubes";
  ClickAt(*point);
  Wait(120);
  const auto walked = Centre();
  ASSERT_TRUE(walked) << Tail();
  EXPECT_NE(walked->cell, stayed->cell) << Tail();
  // The spikes hurt the player standing on them; Z drinks the potion there
  // and the life tube rises.
  const Cell spikes = ObjectCell("spikes");
  view = Approach(spikes);
  ASSERT_TRUE(view);
  ClickAt(Screen(*view, spikes));
  Wait(60);
  const std::string hurt = Shot("hurt");
  const int drank = frame_;
  Key(kKeyZ);
  Wait(2);
  const std::string healed = Shot("healed");
  Run("", frame_);
  // The drink is the first state without the potion; the spikes' ticks
  // come before and after it.
  const auto states = States(drank - 60);
  const auto drink = std::find_if(states.begin(), states.end(), [](const e2e::State& st) {
    return st.goods.find("potion-life") == std::string::npos;
  });
  ASSERT_NE(drink, states.end()) << "Z drank nothing" << Tail();
  ASSERT_NE(drink, states.begin());
  const e2e::State& hurtState = *(drink - 1);
  EXPECT_LT(hurtState.life, hurtState.lifeMax) << "the spikes hurt";
  EXPECT_GT(drink->life, hurtState.life) << Tail();
  EXPECT_GE(drink->frame, drank);
  const int redBefore = Count(e2e::ReadShot(hurt), kLifeTube, Red);
  const int redAfter = Count(e2e::ReadShot(healed), kLifeTube, Red);
  EXPECT_GT(redAfter, redBefore) << "the life tube rises";
}

}  // namespace
