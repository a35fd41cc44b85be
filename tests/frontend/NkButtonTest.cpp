// The lobby button: press, hold and release sequences and what each step
// posts, its two frames and its caption, and its click sound.
#include "frontend/NkButton.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/DxDraw.h"
#include "engine/Gb2312.h"
#include "frontend/LobbyFixture.h"
#include "gamedata/WavWriter.h"
#include "media/DxSound.h"

namespace {

using lobbytest::Msg;
namespace C = WvMsgCode;

// One button, read from a layout file and placed on screen, serves these tests. Mouse messages
// carry screen coordinates, and the two image frames have different colours, so a single pixel
// tells which frame was drawn.
class NkButtonTest : public lobbytest::LobbyTest {
 protected:
  void SetUp() override {
    LobbyTest::SetUp();
    // (90, 90) to (130, 120): both (100, 100) and (103, 98) inside.
    WriteImage("btn.mpc", 2, 40, 30);
    WriteLayout("b.ini", {{"Kind", "Button"}, {"Left", "90"}, {"Top", "90"}, {"Width", "40"}, {"Height", "30"},
                          {"Caption", "OK"}, {"Image", "btn.mpc"}});
    // A fatal failure in SetUp keeps the test body from running, so no test goes on with a button
    // that did not load.
    ASSERT_EQ(button_.Init("b.ini"), 1);
    LayoutAt(button_);
  }

  NkButton button_;
};

TEST_F(NkButtonTest, SequencesPostTheirMessages) {
  // One message together with what must hold right after it: the messages posted and both state
  // flags. Steps of a case build on each other, so their order matters.
  struct Step {
    WvMsg in;
    std::vector<WvMsg> posted;  // sender filled in below
    // The two differ while a press is dragged outside: the button stays pressed but is drawn
    // raised until the pointer comes back.
    bool pressed, shownDown;
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
  };
  const auto P = [](std::int32_t code, std::int32_t p1 = 0, std::int32_t p2 = 0) { return Msg(code, p1, p2); };
  // A held message reports the movement since the previous mouse position, not since the press:
  // from (200, 150) to (129, 119) gives (-71, -31), and a second hold at one spot gives (0, 0).
  // The right and bottom edges are exclusive, so x = 130 is already outside a button at 90 that is
  // 40 wide.
  const Case cases[] = {
      {"a press held a little further posts the movement",
       {{Msg(C::LButtonDown, 100, 100), {P(C::LobbyButtonPressed)}, true, true},
        {Msg(C::LButtonHeld, 103, 98), {P(C::LobbyButtonHeld, 3, -2)}, true, true},
        {Msg(C::LButtonHeld, 103, 98), {P(C::LobbyButtonHeld, 0, 0)}, true, true},
        {Msg(C::LButtonUp, 103, 98), {P(C::LobbyButtonClicked)}, false, false}}},
      {"out and back before the release is still a click",
       {{Msg(C::LButtonDown, 100, 100), {P(C::LobbyButtonPressed)}, true, true},
        {Msg(C::LButtonHeld, 200, 150), {P(C::LobbyButtonHeld, 100, 50)}, true, false},
        {Msg(C::LButtonHeld, 129, 119), {P(C::LobbyButtonHeld, -71, -31)}, true, true},
        {Msg(C::LButtonUp, 129, 119), {P(C::LobbyButtonClicked)}, false, false}}},
      {"released outside: no click",
       {{Msg(C::LButtonDown, 90, 90), {P(C::LobbyButtonPressed)}, true, true},
        {Msg(C::LButtonHeld, 130, 90), {P(C::LobbyButtonHeld, 40, 0)}, true, false},
        {Msg(C::LButtonUp, 130, 90), {}, false, false},
        {Msg(C::LButtonHeld, 100, 100), {}, false, false}}},
      {"a press outside, then held and released inside: nothing",
       {{Msg(C::LButtonDown, 89, 100), {}, false, false},
        {Msg(C::LButtonHeld, 100, 100), {}, false, false},
        {Msg(C::LButtonUp, 100, 100), {}, false, false}}},
      {"other codes and the right button do nothing",
       {{Msg(C::RButtonDown, 100, 100), {}, false, false},
        {Msg(C::MouseMove, 100, 100), {}, false, false},
        {Msg(C::KeyDown, 100, 100), {}, false, false}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
      SCOPED_TRACE("step " + std::to_string(i + 1));
      // The table is const and the button's id is known only at run time, so each step's expected
      // messages are copied before the sender is set.
      std::vector<WvMsg> want = c.steps[i].posted;
      for (WvMsg& m : want) m.sender = button_.Id();
      EXPECT_EQ(Posted(button_, c.steps[i].in), want);
      EXPECT_EQ(button_.IsPressed(), c.steps[i].pressed);
      EXPECT_EQ(button_.IsShownDown(), c.steps[i].shownDown);
    }
    // All cases share one button. A release at (0, 0), outside it, ends a press left over from a
    // failed case without a click.
    Posted(button_, Msg(C::LButtonUp, 0, 0));
  }
}

TEST_F(NkButtonTest, OverlappingButtonsBothReactToOneClick) {
  NkButton other;
  // This button covers (120, 110) to (160, 140), so it shares only (120, 110) to (130, 120) with
  // the first. The click at (125, 115) lies in both.
  WriteLayout("o.ini", {{"Kind", "Button"}, {"Left", "120"}, {"Top", "110"}, {"Width", "40"}, {"Height", "30"}});
  ASSERT_EQ(other.Init("o.ini"), 1);
  button_.AddSibling(&other);
  LayoutAt(button_);
  const std::vector<WvMsg> down = Posted(button_, Msg(C::LButtonDown, 125, 115));
  // One message given to the first button reaches its sibling too, and the sibling's post comes
  // first. A hit does not use the message up.
  EXPECT_EQ(down, (std::vector<WvMsg>{Msg(C::LobbyButtonPressed, 0, 0, other.Id()),
                                      Msg(C::LobbyButtonPressed, 0, 0, button_.Id())}));
  const std::vector<WvMsg> up = Posted(button_, Msg(C::LButtonUp, 125, 115));
  EXPECT_EQ(up, (std::vector<WvMsg>{Msg(C::LobbyButtonClicked, 0, 0, other.Id()),
                                    Msg(C::LobbyButtonClicked, 0, 0, button_.Id())}));
}

TEST_F(NkButtonTest, AHiddenButtonNeitherReactsNorDraws) {
  button_.Hide();
  EXPECT_TRUE(Posted(button_, Msg(C::LButtonDown, 100, 100)).empty());
  EXPECT_FALSE(button_.IsPressed());
  // An empty rectangle means that drawing changed no pixel.
  EXPECT_EQ(Drawn([&] { button_.Draw(); }), WvRect{});
}

TEST_F(NkButtonTest, DrawsItsFrameAndTheCentredCaptionOnePixelFurtherWhenDown) {
  // Frame 0 is palette colour 1, frame 1 colour 2. The caption "OK" is
  // 16 x 16 of solid glyphs at ((40 - 16) / 2, (30 - 16) / 2) = (12, 7).
  const std::uint16_t cream = DDRGB16(254, 242, 196);
  DDClear(0);
  button_.Draw();
  EXPECT_EQ(Px(90, 90), Colour(1));
  EXPECT_EQ(Px(129, 119), Colour(1));
  EXPECT_EQ(Px(101, 96), Colour(1));
  // The caption starts at (90 + 12, 90 + 7) = (102, 97) and its last pixel is (117, 112). The
  // pixels checked just beyond these corners must still show the frame.
  EXPECT_EQ(Px(102, 97), cream);
  EXPECT_EQ(Px(117, 112), cream);
  EXPECT_EQ(Px(118, 112), Colour(1));
  EXPECT_EQ(Px(117, 113), Colour(1));

  // The press is not released, so the next drawing shows the down state: frame 1, with the caption
  // moved by one pixel both right and down.
  Posted(button_, Msg(C::LButtonDown, 100, 100));
  DDClear(0);
  button_.Draw();
  EXPECT_EQ(Px(90, 90), Colour(2));
  EXPECT_EQ(Px(102, 97), Colour(2));
  EXPECT_EQ(Px(103, 98), cream);
  EXPECT_EQ(Px(118, 113), cream);
  EXPECT_EQ(Px(119, 113), Colour(2));

  // Held outside: raised again, still pressed.
  Posted(button_, Msg(C::LButtonHeld, 10, 10));
  DDClear(0);
  button_.Draw();
  EXPECT_EQ(Px(90, 90), Colour(1));
  EXPECT_EQ(Px(102, 97), cream);
}

TEST_F(NkButtonTest, ACaptionIsOneCentredLineRoundedTowardZero) {
  struct Case {
    const char* caption;
    int width, height;
    int x, y;  // the caption's top-left corner relative to the button
  };
  const Case cases[] = {
      {"ABC", 41, 31, 8, 7},       // (41 - 24) / 2, (31 - 16) / 2
      {"ABCDEF", 40, 10, -4, -3},  // (40 - 48) / 2 and (10 - 16) / 2 round toward zero
      {"ABCDEFGHIJKLMNO", 96, 32, -12, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    WriteLayout("c.ini", {{"Kind", "Button"}, {"Left", "200"}, {"Top", "200"}, {"Width", std::to_string(c.width)},
                          {"Height", std::to_string(c.height)}, {"Caption", c.caption}});
    // The layout names no image, so the rectangle drawn is the caption's alone, even where it is
    // larger than the button.
    NkButton b;
    ASSERT_EQ(b.Init("c.ini"), 1);
    LayoutAt(b);
    // The font is shared, and its text area outlives whoever set it. With 20 pixels left in force
    // the longer captions would wrap, so the button must not rely on the area it finds.
    Font16.SetTextArea(20, 16);  // what a narrow list left behind
    const WvRect drawn = Drawn([&] { b.Draw(); });
    const int length = static_cast<int>(std::string(c.caption).size());
    EXPECT_EQ(drawn, (WvRect{200 + c.x, 200 + c.y, 200 + c.x + 8 * length, 200 + c.y + 16}));
  }
}

// These tests need a sound device and a click file on top of the lobby set-up, so they have a
// fixture of their own.
class NkButtonSoundTest : public lobbytest::LobbyTest {
 protected:
  void SetUp() override {
    LobbyTest::SetUp();
    ASSERT_EQ(DSInit(plat::kFormWindow), 1);
    dir_.Write("\\sound\\界-取消.wav"_gb, gamedata::WaveBytes({}, std::string(22050 * 2, '\x10')));
    // No sound is named here: the click comes from the button itself, not from its layout.
    WriteLayout("b.ini", {{"Kind", "Button"}, {"Left", "0"}, {"Top", "0"}, {"Width", "40"}, {"Height", "30"}});
  }
  void TearDown() override {
    // The libraries are emptied while the sound device still exists; the device goes next and the
    // base fixture last, the reverse of SetUp.
    lobbytest::EmptyLibraries();
    DSRelease();
    LobbyTest::TearDown();
  }

  // Counts the voices now playing sound `h`, from 0 to 3. Counting, instead of asking yes or no,
  // shows a second click started over the first.
  static int Playing(int h) {
    int n = 0;
    for (int voice = 0; voice < 3; ++voice) n += WavLib.IsPlaying(h, voice) ? 1 : 0;
    return n;
  }
};

TEST_F(NkButtonSoundTest, EveryPressPlaysTheClickOnceAndNothingElseDoes) {
  NkButton b;
  ASSERT_EQ(b.Init("b.ini"), 1);
  LayoutAt(b);
  ASSERT_NE(b.ClickSound(), 0);
  EXPECT_EQ(WavLib.Name(b.ClickSound()), "\\sound\\界-取消.wav"_gb);
  EXPECT_EQ(Playing(b.ClickSound()), 0);
  Posted(b, Msg(C::LButtonDown, 5, 5));
  EXPECT_EQ(Playing(b.ClickSound()), 1);
  Posted(b, Msg(C::LButtonHeld, 6, 6));
  Posted(b, Msg(C::LButtonHeld, 100, 100));
  Posted(b, Msg(C::LButtonUp, 5, 5));
  EXPECT_EQ(Playing(b.ClickSound()), 1);
  Posted(b, Msg(C::LButtonDown, 50, 50));  // outside
  EXPECT_EQ(Playing(b.ClickSound()), 1);
  Posted(b, Msg(C::LButtonDown, 5, 5));
  // The second press takes another voice while the first click still sounds, so the count rises to
  // 2 instead of the first being cut off.
  EXPECT_EQ(Playing(b.ClickSound()), 2);
  EXPECT_EQ(DebugLogText(), "");
}

}  // namespace
