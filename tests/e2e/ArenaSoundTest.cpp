// The arena's sound as the headless game mixes it, recorded for more than
// 30 seconds of play: the braziers' and torches' loops, the music, the
// interface and a fight with every art cast at the training dummies. No
// sample reaches full scale; the loops pan by their places (heard without
// the music): from the first start, at the arena's west side, they sound
// from the east, and in the middle of the arena both sides alike.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "e2e/ArenaRun.h"
#include "e2e/Headless.h"

namespace {

using e2e::Cell;

constexpr int kKeyEsc = 1, kKeyF11 = 87, kKeyEnter = 28;
constexpr int kArtKeys[] = {30, 31, 32, 33, 34};  // A, S, D, F, G: the quick arts
// Screen points of the demo layouts (mkgame).
constexpr std::pair<int, int> kOptionPlaque{320, 190}, kReturnPlaque{320, 315};
constexpr std::pair<int, int> kMusicKnob{291, 131}, kMusicFarEnd{470, 131};
// The arena's middle, among its braziers and torches; a training dummy
// beside the first start.
constexpr Cell kMiddle{14, 32}, kDummy{12, 18};

struct Level {
  double left = 0, right = 0;  // dBFS
  int peak = 0;
  long clipped = 0;
};

Level Measure(const std::vector<std::int16_t>& s, long from, long to) {
  Level out;
  double l = 0, r = 0;
  to = std::min(to, static_cast<long>(s.size() / 2));
  for (long i = std::max(0L, from); i < to; ++i) {
    const int vl = s[static_cast<std::size_t>(2 * i)], vr = s[static_cast<std::size_t>(2 * i + 1)];
    l += static_cast<double>(vl) * vl;
    r += static_cast<double>(vr) * vr;
    out.clipped += (vl >= 32767 || vl <= -32768) + (vr >= 32767 || vr <= -32768);
    out.peak = std::max({out.peak, std::abs(vl), std::abs(vr)});
  }
  const double n = std::max(1L, to - from);
  const auto db = [&](double sum) { return 10 * std::log10(std::max(sum / n, 1e-9) / (32768.0 * 32768.0)); };
  out.left = db(l);
  out.right = db(r);
  return out;
}

class ArenaSound : public e2e::ArenaRun {
 protected:
  static void SetUpTestSuite() {
    ArenaRun::SetUpTestSuite();
    if (::testing::Test::HasFatalFailure()) return;
    const std::string file = Game() + "/Net/Maps/arena/arena.obj";
    const std::string objects = e2e::ReadFile(file);
    ASSERT_NE(objects.find("WavFile=torch.wav"), std::string::npos);
    std::ofstream(file, std::ios::binary | std::ios::trunc) << e2e::WithoutRandomCalls(objects);
  }
  std::string Instance() const override { return "e2e-arena-sound"; }

  // Letters as their keys, into the open chat line.
  void Type(const std::string& letters) {
    static const char* const kRows[] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
    static const int kFirst[] = {16, 30, 44};
    for (char ch : letters) {
      for (int r = 0; r < 3; ++r) {
        if (const char* at = std::strchr(kRows[r], ch)) Key(kFirst[r] + static_cast<int>(at - kRows[r]));
      }
    }
  }
  // The music bar of the option panel to its far end (silent) or back.
  void Music(bool on) {
    Key(kKeyEsc);
    Wait(4);
    ClickAt(kOptionPlaque);
    Wait(4);
    if (on) DragTo({kMusicFarEnd.first - 25, kMusicKnob.second}, {250, kMusicKnob.second});
    else DragTo(kMusicKnob, kMusicFarEnd);
    Wait(6);
    ClickAt(kReturnPlaque);
    Wait(10);
  }
};

TEST_F(ArenaSound, ThirtySecondsOfLoopsMusicAndAFightNeverClipAndTheLoopsPanByTheirPlaces) {
  const std::string heard = dir_->path() + "/arena.wav";
  script_.insert(0, "0 sound record " + heard + "\n");
  const int begin = Mark();
  // The cheats' keyword, then every art in the quick slots.
  Key(kKeyF11);
  Type("lanyue");
  Key(kKeyEnter);
  Type("allmagic");
  Key(kKeyEnter);
  Key(kKeyF11);

  // The loops alone at the first start.
  Music(false);
  const int startFrom = Mark();
  Wait(90);
  const int startTo = Mark();

  // The fight with the music: every art, five rounds, at the dummy and
  // around it, then blows at it.
  Music(true);
  const auto start = Centre();
  ASSERT_TRUE(start) << Tail();
  const int fightFrom = Mark();
  for (int round = 0; round < 5; ++round) {
    for (int i = 0; i < 5; ++i) {
      Append(MouseTo(frame_, Screen(*start, {kDummy.c + round % 2, kDummy.r + 2 * i - 4})));
      frame_ += 2;
      Key(kArtKeys[i]);
      Wait(10);
    }
  }
  ClickAt(Screen(*start, kDummy));
  Wait(150);
  const int fightTo = Mark();

  // The loops alone again, in the middle of the arena.
  Music(false);
  auto view = Approach(kMiddle);
  ASSERT_TRUE(view) << Tail();
  ClickAt(Screen(*view, kMiddle));
  Wait(40 + 12 * Distance(view->cell, kMiddle));
  view = Centre();
  ASSERT_TRUE(view) << Tail();
  ASSERT_LE(Distance(view->cell, kMiddle), 1) << Tail();
  const int middleFrom = Mark();
  Wait(90);
  const int middleTo = Mark();
  Run("", frame_);

  const std::vector<std::int16_t> recorded = e2e::WaveSamples(e2e::ReadFile(heard));
  for (int mark : {begin, startFrom, startTo, fightFrom, fightTo, middleFrom, middleTo}) {
    ASSERT_GT(SampleAt(mark), 0) << mark << Tail();
  }
  ASSERT_GE(SampleAt(middleTo) - SampleAt(begin), 30 * 22050) << "at least 30 s of play";
  EXPECT_TRUE(Traced("chat allmagic 1", 0)) << Tail();
  // The arts were cast: their inner force was paid.
  int leastMana = 1 << 30, manaMax = 0;
  for (const e2e::State& st : States(fightFrom)) {
    if (st.frame > fightTo) break;
    leastMana = std::min(leastMana, st.mana);
    manaMax = st.manaMax;
  }
  EXPECT_LT(leastMana, manaMax / 2) << Tail();

  // Nothing reaches full scale, from the game's first frame to the last.
  const Level all = Measure(recorded, SampleAt(begin), SampleAt(middleTo));
  EXPECT_EQ(all.clipped, 0);
  EXPECT_LT(all.peak, 32767);
  const Level fight = Measure(recorded, SampleAt(fightFrom), SampleAt(fightTo));
  EXPECT_GT(fight.peak, 8000) << "the fight is heard";

  // At the first start every loop lies east of the view's middle: the
  // right side louder. In the middle of the arena, both alike.
  const Level west = Measure(recorded, SampleAt(startFrom) + 2205, SampleAt(startTo));
  const Level middle = Measure(recorded, SampleAt(middleFrom) + 2205, SampleAt(middleTo));
  EXPECT_GT(west.right, west.left + 6) << west.left << " " << west.right;
  EXPECT_GT(middle.left, -45) << "the loops are heard";
  EXPECT_NEAR(middle.left, middle.right, 3.0) << middle.left << " " << middle.right;
}

}  // namespace
