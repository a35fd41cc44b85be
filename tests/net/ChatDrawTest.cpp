// The chat on the headless display in both pixel formats: the input line
// and its blinking caret, the lines in their fonts and colours one below
// the other, the chat-lines switch and the pinyin box.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/DxDraw.h"
#include "engine/Gb2312.h"
#include "gamedata/FontWriter.h"
#include "media/Fontfx.h"
#include "net/ChatFixture.h"

namespace {

using namespace chattest;

const char* const kFormats[] = {"565", "555"};

class ChatDraw : public ChatTest {
 protected:
  void SetUp() override {
    ChatTest::SetUp();
    // Glyphs of full coverage for the 20-dot font.
    std::vector<gamedata::CoverageGlyph> glyphs(8178, gamedata::CoverageGlyph(400, 7));
    dir_.Write("\\font\\libian20.fon", gamedata::EncodeFontfx(20, 20, glyphs));
    ASSERT_EQ(Fontfx.LoadFont("libian20.fon"), 1);
    gamedata::MpcSpec caret = spritetest::BlockSet(1, 2, 16);
    caret.frames = {spritetest::Block(2, 16, 3)};
    dir_.Write("\\mpc\\ui\\Common\\Cursor.mpc", gamedata::EncodeMpc(caret));
    gamedata::MpcSpec box = spritetest::BlockSet(1, 40, 10);
    box.frames = {spritetest::Block(40, 10, 2)};
    dir_.Write("\\mpc\\ui\\Common\\ChineseInput.mpc", gamedata::EncodeMpc(box));
    dir_.Write("\\Net\\Winpy.doc", gamedata::EncodePinyinTable({{"ni", "你"_gb}, {"ni", "泥"_gb}}));
  }
  void TearDown() override {
    Fontfx.LoadFont("missing.fon");
    ChatTest::TearDown();
  }

  // The display again in `format`, with the pictures loaded for it.
  void OpenIn(const char* format) {
    Open(kDDModeFullScreen, 640, 480, format);
    Lock();
    for (int h = 1; h < TImgLib::kSlots; ++h) {
      while (ImgLib.Count(h) > 0) ImgLib.Free(h);
    }
    chat_ = VChat{};
    ASSERT_EQ(chat_.LoadImages(), 1);
    ASSERT_EQ(PinYin.Load(), 1);
    ASSERT_NE(PinYin.BoxImage(), 0);
  }
  std::vector<std::uint16_t> DrawChat() {
    DDClear(0);
    chat_.Draw();
    return Screen();
  }
  template <class F>
  std::vector<std::uint16_t> Expected(F&& draw) {
    DDClear(0);
    draw();
    return Screen();
  }
  int CaretImage() { return ImgLib.Load("\\mpc\\ui\\Common\\Cursor.mpc"); }
};

TEST_F(ChatDraw, TheInputLineSitsAHundredPixelsAboveTheBottomWithABlinkingCaret) {
  for (const char* format : kFormats) {
    SCOPED_TRACE(format);
    OpenIn(format);
    Game.chatLines = 0;
    chat_.ToggleInput();
    Type("ab");
    const std::uint16_t white = DDRGB16(255, 255, 255);
    const int caret = CaretImage();
    for (std::uint32_t tick : {1500u, 2000u, 2499u, 2500u}) {
      SCOPED_TRACE(tick);
      clock_->SetTick(tick);
      const bool lit = tick / 500 % 2 == 1;
      const auto drawn = DrawChat();
      EXPECT_EQ(drawn, Expected([&] {
                  if (lit) ImgLib.Draw(caret, 16, 380, 0);
                  Font16.SetColor(white);
                  Font16.TextOut(0, 380, "ab");
                }));
      EXPECT_EQ(Px(0, 380), white);
      EXPECT_EQ(Px(15, 395), white);
      EXPECT_EQ(Px(0, 379), 0);
      DDClear(0);
      chat_.Draw();
      EXPECT_EQ(Px(16, 380), lit ? Colour(3) : 0);
      EXPECT_EQ(Px(17, 395), lit ? Colour(3) : 0);
    }
    ImgLib.Free(caret);
    // Closed: nothing.
    chat_.ToggleInput();
    EXPECT_EQ(DrawChat(), Expected([] {}));
  }
}

TEST_F(ChatDraw, LinesStackFromTopPlusTwentyEachBelowTheRowsOfTheOneBefore) {
  for (const char* format : kFormats) {
    SCOPED_TRACE(format);
    OpenIn(format);
    const std::uint16_t white = DDRGB16(255, 255, 255), red = DDRGB16(255, 0, 0);
    // A 16-byte name and a 64-byte text take two rows of the 16-dot font.
    const std::string wrapped = std::string(16, 'N') + " 说 : "_gb + std::string(64, 't');
    chat_.AddLine("one", white, 0);
    chat_.AddLine("二"_gb, red, 1);
    chat_.AddLine(wrapped.c_str(), white, 0);
    chat_.AddLine("last", red, 2);
    const auto drawn = DrawChat();
    EXPECT_EQ(drawn, Expected([&] {
                Font16.SetTextArea(640, 20);
                Font16.SetColor(white);
                Font16.TextOut(0, 20, "one");
                Fontfx.SetTextArea(640, 20);
                Fontfx.SetColor(red);
                Fontfx.TextOut(0, 40, "二"_gb);
                Font16.SetColor(white);
                Font16.TextOut(0, 60, wrapped.c_str());
                Font16.SetColor(red);
                Font16.TextOut(0, 100, "last");
              }));
    EXPECT_EQ(Px(0, 20), white);
    EXPECT_EQ(Px(0, 80), white);   // the wrapped line's second row
    EXPECT_EQ(Px(0, 100), red);    // the next line below it
    EXPECT_EQ(Px(0, 116), 0);
    EXPECT_EQ(Px(0, 19), 0);
    EXPECT_EQ(format == std::string("555") ? 0x7C00 : 0xF800, red);
    // F12 switched the lines off.
    Game.chatLines = 0;
    EXPECT_EQ(DrawChat(), Expected([] {}));
    Game.chatLines = 1;
  }
}

TEST_F(ChatDraw, ThePinyinBoxOpensTwoHundredPixelsAboveTheBottom) {
  for (const char* format : kFormats) {
    SCOPED_TRACE(format);
    OpenIn(format);
    Game.chatLines = 0;
    chat_.ToggleInput();
    ASSERT_TRUE(Press(Key::LeftShift, WvModifier::Shift));
    ASSERT_TRUE(Press(Key::N));
    ASSERT_TRUE(Press(Key::I));
    clock_->SetTick(2000);  // caret off
    DrawChat();
    EXPECT_EQ(Px(0, 280), Colour(2));
    EXPECT_EQ(Px(39, 289), Colour(2));
    EXPECT_EQ(Px(0, 279), 0);
    EXPECT_EQ(Px(40, 280), 0);
    // The typed letters at (+30, +34), then "1-" and "2-" with their
    // candidates, in the raw colour 0xFFFF.
    EXPECT_EQ(Px(30, 314), 0xFFFF);
    EXPECT_EQ(Px(45, 314), 0xFFFF);
    EXPECT_EQ(Px(46, 314), 0);
    EXPECT_EQ(Px(30, 340), 0xFFFF);  // "1-"
    EXPECT_EQ(Px(61, 340), 0xFFFF);  // 你
    EXPECT_EQ(Px(62, 340), 0);
    EXPECT_EQ(Px(66, 340), 0xFFFF);  // "2-"
    EXPECT_EQ(Px(97, 355), 0xFFFF);  // 泥
    EXPECT_EQ(Px(98, 340), 0);
    // A box opened by another owner is not the chat's to draw.
    ASSERT_TRUE(Press(Key::LeftShift, WvModifier::Shift));
    char other[50] = {};
    PinYin.SetOutput(other, 50);
    PinYin.SetActive(true);
    DrawChat();
    EXPECT_EQ(Px(0, 280), 0);
    PinYin.SetActive(false);
  }
}

}  // namespace
