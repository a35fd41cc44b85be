// The in-game menu and the option panel in the arena, end to end through
// the headless game with the sound recorded: Esc opens the menu, "游戏设置"
// the option panel; the music bar's far end silences the music and back
// brings it again; with sound effects off a click is not heard; shadows
// off change the next frame's shadows; Quit leaves for the title, its
// plaques all up. A pick-up message goes after its time, and resting on a
// goods slot shows its tooltip.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "e2e/ArenaRun.h"
#include "e2e/Headless.h"
#include "e2e/TitleFrame.h"
#include "engine/Gb2312.h"

namespace {

constexpr int kKeyEsc = 1, kKeyF5 = 63;

// Screen points of the demo layouts (mkgame).
constexpr std::pair<int, int> kOptionPlaque{320, 190}, kQuitPlaque{320, 286};
constexpr std::pair<int, int> kMusicKnob{291, 131}, kMusicFarEnd{470, 131};
constexpr std::pair<int, int> kSoundBox{254, 176}, kShadowBox{254, 228}, kReturnPlaque{320, 315};
constexpr std::pair<int, int> kGoods1{388 + 24 + 10 + 16, 36 + 46 + 10 + 16};
constexpr WvRect kOptionPanel{160, 80, 480, 350};

// The loudness of the left channel of a stereo recording over frames.
double Rms(const std::vector<std::int16_t>& heard, long from, long count) {
  double sum = 0;
  long n = 0;
  for (long s = std::max(0L, from); s < from + count && 2 * s < static_cast<long>(heard.size()); ++s, ++n) {
    const double v = heard[static_cast<std::size_t>(2 * s)];
    sum += v * v;
  }
  return n ? std::sqrt(sum / n) : 0;
}

// The best normalised correlation of a mono sound with the left channel.
double BestMatch(const std::vector<std::int16_t>& heard, const std::vector<std::int16_t>& sound, long from, long to) {
  double best = 0, ss = 0;
  const long n = static_cast<long>(sound.size()), frames = static_cast<long>(heard.size() / 2);
  for (std::int16_t v : sound) ss += static_cast<double>(v) * v;
  for (long s = std::max(0L, from); s <= to && s + n <= frames; s += 2) {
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

// Pure black pixels of the view above the bar, but for a rectangle.
int Black(const e2e::Frame& f, const WvRect& skip) {
  int n = 0;
  for (int y = 0; y < 410; ++y) {
    for (int x = 0; x < 600; ++x) {
      if (x >= skip.left && x < skip.right && y >= skip.top && y < skip.bottom) continue;
      const e2e::Rgb8& p = f[static_cast<std::size_t>(y) * 640 + x];
      n += p.r == 0 && p.g == 0 && p.b == 0;
    }
  }
  return n;
}

class MenuGame : public e2e::ArenaRun {
 protected:
  static void SetUpTestSuite() {
    ArenaRun::SetUpTestSuite();
    if (::testing::Test::HasFatalFailure()) return;
    const std::string file = Game() + "/Net/Maps/arena/arena.obj";
    const std::string objects = e2e::ReadFile(file);
    ASSERT_NE(objects.find("Kind=4"), std::string::npos) << "the arena's random calls";
    std::ofstream(file, std::ios::binary | std::ios::trunc) << e2e::WithoutRandomCalls(objects);
  }
  std::string Instance() const override { return "e2e-menu-game"; }

  std::string Shot(const std::string& name) {
    const std::string file = dir_->path() + "/" + name + ".bmp";
    Append(At(frame_, "screenshot " + file));
    ++frame_;
    return file;
  }
};

TEST_F(MenuGame, OptionsAreHeardAndSeenAtOnceAndQuitReachesTheTitle) {
  const std::string heard = dir_->path() + "/menu.wav";
  script_.insert(0, "0 sound record " + heard + "\n");
  Wait(60);
  const int playing = Mark();
  Key(kKeyEsc);  // the menu's pop-up sound
  Wait(4);
  const int menu = frame_;
  const std::string menuShot = Shot("menu");
  ClickAt(kOptionPlaque);
  Wait(4);
  const int options = frame_;
  const std::string optionShot = Shot("options");
  // The music bar to its far end.
  DragTo(kMusicKnob, kMusicFarEnd);
  Wait(10);
  const int silent = Mark();
  Wait(40);
  // Sound effects off: the menu's pop-up sound is not heard again.
  ClickAt(kSoundBox);
  Wait(30);
  // Shadows off: the next frame's shadows change.
  const std::string shadowA = Shot("shadow-a"), shadowB = Shot("shadow-b");
  ClickAt(kShadowBox);
  const std::string shadowC = Shot("shadow-c");
  Wait(10);
  ClickAt(kReturnPlaque);
  Wait(30);
  const int closed = frame_;
  // Back in the option panel, the bar back to the loudest.
  const int popUpAgain = Mark();
  Key(kKeyEsc);
  Wait(4);
  ClickAt(kOptionPlaque);
  Wait(4);
  DragTo({kMusicFarEnd.first - 25, kMusicKnob.second}, {250, kMusicKnob.second});
  Wait(10);
  const int again = Mark();
  Wait(40);
  ClickAt(kReturnPlaque);
  Wait(4);
  // Esc and Quit.
  Key(kKeyEsc);
  Wait(4);
  const int quit = frame_;
  ClickAt(kQuitPlaque);
  Wait(30);
  const std::string titleShot = Shot("title");
  Run("", frame_);
  EXPECT_TRUE(Traced("system 1", menu - 4)) << Tail();
  EXPECT_TRUE(Traced("option 1 system 0", options - 6)) << Tail();
  EXPECT_TRUE(Traced("option 0 system 0", closed - 30)) << Tail();
  EXPECT_TRUE(Traced("state 2", quit)) << "Quit reaches the title" << Tail();
  // There every plaque is up and unlit, InitBtn's press on the way into the
  // lobby included (the title read no release while it faded).
  EXPECT_GE(e2e::MatchingCursorFrame(Game(), e2e::ReadShot(titleShot),
                                     {.cursorX = kQuitPlaque.first, .cursorY = kQuitPlaque.second}),
            0);

  // The menu and the option panel on the screen: the lacquer board and the
  // scroll's paper.
  const e2e::Frame m = e2e::ReadShot(menuShot), o = e2e::ReadShot(optionShot);
  ASSERT_EQ(m.size(), 640u * 480u);
  const auto at = [](const e2e::Frame& f, int x, int y) { return f[static_cast<std::size_t>(y) * 640 + x]; };
  EXPECT_GT(at(m, 230, 110).r, at(m, 230, 110).g + 40) << "red lacquer";
  EXPECT_GT(at(o, 200, 300).r, 170) << "the paper";
  EXPECT_GT(at(o, 200, 300).g, 150);

  const std::vector<std::int16_t> recorded = e2e::WaveSamples(e2e::ReadFile(heard));
  const long p = SampleAt(playing), s = SampleAt(silent), a = SampleAt(again);
  ASSERT_GT(p, 0) << Tail();
  ASSERT_GT(s, 0);
  ASSERT_GT(a, 0);
  const double loud = Rms(recorded, p, 11025), quiet = Rms(recorded, s + 2205, 11025),
               back = Rms(recorded, a + 2205, 11025);
  // The arena's looping sounds go on; the music is the most of what is
  // heard.
  EXPECT_GT(loud, 1000) << "the arena's music";
  EXPECT_LT(quiet, loud / 2) << "the far end silences it";
  EXPECT_GT(back, quiet * 3 / 2) << "and back brings it again";

  const std::vector<std::int16_t> popUp = e2e::WaveSamples(e2e::ReadGameFile(Game(), "\\sound\\界-弹出菜单.wav"_gb));
  ASSERT_GT(popUp.size(), 1000u);
  const long c2 = SampleAt(popUpAgain);
  ASSERT_GT(c2, 0);
  const double first = BestMatch(recorded, popUp, p, p + 4410), second = BestMatch(recorded, popUp, c2, c2 + 4410);
  EXPECT_GT(first, 0.3) << second;
  EXPECT_LT(second, first / 2) << "sound effects are off";

  // Solid shadows are black: outside the panel the frame after the switch
  // has many more black pixels than two frames with shadows translucent.
  const e2e::Frame fa = e2e::ReadShot(shadowA), fb = e2e::ReadShot(shadowB), fc = e2e::ReadShot(shadowC);
  const int a0 = Black(fa, kOptionPanel), b0 = Black(fb, kOptionPanel), c0 = Black(fc, kOptionPanel);
  EXPECT_LT(std::abs(a0 - b0), 100);
  EXPECT_GT(c0, b0 + 300);
}

TEST_F(MenuGame, APickUpMessageGoesAfterItsTimeAndAGoodsSlotShowsItsTooltip) {
  ASSERT_TRUE(Centre()) << e2e::ReadFile(Game() + "/debug.txt");
  const e2e::Cell potion = ObjectCell("potion-life");
  ASSERT_NE(potion.c, 0);
  auto view = Approach(potion);
  ASSERT_TRUE(view);
  ClickAt(Screen(*view, potion));
  Wait(90);
  // F5 and a rest on the goods panel's first slot after the potion went
  // in (the quick slots take it first: it is dragged there).
  Key(kKeyF5);
  Wait(4);
  DragTo({16 + 16, 420 + 8 + 16}, kGoods1);
  Wait(4);
  Append(MouseTo(frame_, {kGoods1.first + 2, kGoods1.second}));
  Wait(40);
  const std::string tip = Shot("tooltip");
  Append(MouseTo(frame_, {320, 200}));
  Wait(10);
  Run("", frame_);
  EXPECT_TRUE(Traced("message 1", 0)) << "the pick-up's message" << Tail();
  EXPECT_TRUE(Traced("message 0", 0)) << "gone after its time" << Tail();
  EXPECT_TRUE(Traced("tooltip 1", 0)) << Tail();
  EXPECT_TRUE(Traced("tooltip 0", 0)) << Tail();
  // The parchment card beside the goods panel.
  const e2e::Frame f = e2e::ReadShot(tip);
  ASSERT_EQ(f.size(), 640u * 480u);
  const e2e::Rgb8 card = f[static_cast<std::size_t>(150) * 640 + 376];
  EXPECT_GT(card.r, card.b + 20) << "parchment";
}

}  // namespace
