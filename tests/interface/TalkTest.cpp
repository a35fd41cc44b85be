// The dialogue panel with a recording font: where and in which colour each
// character of a page is drawn, screenfuls and pages turned by messages,
// the pages and portraits of "Talk.txt", and damaged pages.
#include <gtest/gtest.h>

#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "engine/DInput.h"
#include "engine/DxDraw.h"
#include "engine/Gb2312.h"
#include "engine/WvDebug.h"
#include "gamedata/MapWriter.h"
#include "interface/Talk.h"
#include "interface/WidgetFixture.h"
#include "world/Map.h"

namespace {

using widgettest::Msg;

struct Glyph {
  int x, y;
  std::string ch;  // the character's bytes
  std::uint16_t colour;
  bool operator==(const Glyph&) const = default;
};

std::vector<Glyph>& Draws() {
  static std::vector<Glyph> draws;
  return draws;
}
std::uint16_t& FontColour() {
  static std::uint16_t colour = 0;
  return colour;
}

void PrintTo(const Glyph& d, std::ostream* os) { *os << "(" << d.x << "," << d.y << " '" << d.ch << "' " << d.colour << ")"; }

// The frame at (50, 100): the text starts at (80, 115).
constexpr int kX = 80, kY = 115;

class TalkTest : public widgettest::WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    Draws().clear();
    FontColour() = 0x1234;
    TalkFontTable() = TalkFont{
        [](std::uint16_t c) { FontColour() = c; },
        [](int x, int y, std::uint8_t code, std::uint8_t lead) {
          std::string ch;
          if (lead) ch += static_cast<char>(lead);
          ch += static_cast<char>(code);
          Draws().push_back({x - kX, y - kY, ch, FontColour()});
        },
        [] { return std::int32_t{20}; },
    };
    Frame(460, 130);
    Dialog("Head_1.ini", "Kind=Picture\r\nLeft=0\r\nTop=0\r\nWidth=100\r\nHeight=100\r\n");
    Dialog("Head_2.ini", "Kind=Picture\r\nLeft=500\r\nTop=0\r\nWidth=100\r\nHeight=100\r\n");
    talk_.Init();
    talk_.Layout(WvRect{0, 0, 640, 480});
  }
  void TearDown() override {
    talk_.Close();
    TalkFontTable() = TalkDefaultFont();
    WidgetTest::TearDown();
  }

  void Dialog(const std::string& file, const std::string& keys) {
    dir_.Write("\\ini\\ui\\dialog\\" + file, "[Init]\r\n" + keys);
  }
  void Frame(int w, int h) {
    Dialog("Window2.ini", "Kind=Window\r\nLeft=50\r\nTop=100\r\nWidth=" + std::to_string(w) +
                              "\r\nHeight=" + std::to_string(h) + "\r\n");
  }
  // A map named "t.map", so that the conversations are in "\Script\Map\t".
  void OnMap(const std::string& talkTxt) {
    gamedata::MapSpec mapDesc;
    mapDesc.Resize(8, 16);
    dir_.Write("Net/Maps/t/t.map", gamedata::WriteMapFile(mapDesc));
    ASSERT_EQ(Map.Init(), 1);
    ASSERT_EQ(Map.Load("t.map"), 1);
    dir_.Write("Script/Map/t/Talk.txt", talkTxt);
  }

  // One drawn frame: the characters drawn.
  std::vector<Glyph> Drawing() {
    Draws().clear();
    talk_.DrawText();
    return Draws();
  }
  void Send(std::int32_t code, std::int32_t p1 = 0) {
    WvMsg m = Msg(code, p1);
    talk_.HandleMessage(m);
    EXPECT_EQ(m.code, code) << "never consumed";
  }
  static std::uint16_t Rgb(int r, int g, int b) { return DDRGB16(r, g, b); }
  // The handle the library gives a portrait file; the reference taken
  // keeps the slot (the fixture gives every handle back).
  static int Portrait(const char* file) {
    SetDataDir("\\mpc\\portrait");
    return ImgLib.Load(file);
  }

  TWvTalk talk_;
};

std::string Chars(int n, const char* ch = "字") {
  std::string s;
  for (int i = 0; i < n; ++i) s += ch;
  return s;
}

TEST_F(TalkTest, InitTakesTheTextAreaFromTheFrameAndStaysClosed) {
  EXPECT_EQ(talk_.Closed, 1);
  EXPECT_EQ(talk_.WrapWidth, 400);
  EXPECT_EQ(talk_.MaxHeight, 100);
  Send(WvMsgCode::KeyDown, DIKey::A);
  EXPECT_EQ(talk_.Closed, 1);
}

TEST_F(TalkTest, PagesDrawAtTheirPlacesInTheirColours) {
  const std::uint16_t black = 0, yellow = Rgb(255, 255, 0), red = Rgb(255, 0, 0), blue = Rgb(0, 0, 255);
  const std::string zi = "字"_gb;
  struct Case {
    const char* what;
    std::string page;
    std::vector<Glyph> draws;
  };
  std::vector<Glyph> wrapped;
  for (int i = 0; i < 25; ++i) wrapped.push_back({i < 20 ? 20 * i : 20 * (i - 20), i < 20 ? 0 : 20, zi, black});
  const Case cases[] = {
      {"25 characters in 400 pixels wrap after 20", Chars(25, "字"_gb), wrapped},
      {"enter first starts a line lower", "<enter>" + zi + "A", {{0, 20, zi, black}, {20, 20, "A", black}}},
      {"a speaker's name, then enter: the words start the next line",
       "<color=Yellow>Li<color=Black>" + std::string("："_gb) + "<enter>AB",
       {{0, 0, "L", yellow}, {20, 0, "i", yellow}, {40, 0, "："_gb, black}, {0, 20, "A", black}, {20, 20, "B", black}}},
      {"each enter is a line", "A<enter>B<enter>C", {{0, 0, "A", black}, {0, 20, "B", black}, {0, 40, "C", black}}},
      {"an enter after a full line leaves a line empty", Chars(20, "字"_gb) + "<enter>A", [&] {
         std::vector<Glyph> line(wrapped.begin(), wrapped.begin() + 20);
         line.push_back({0, 40, "A", black});
         return line;
       }()},
      {"a colour tag colours what follows", "A<color=Yellow>B", {{0, 0, "A", black}, {20, 0, "B", yellow}}},
      {"colour names count their letter case", "<color=yellow>B", {{0, 0, "B", black}}},
      {"a blank separates too", "<color Blue>B<color=Red>C", {{0, 0, "B", blue}, {20, 0, "C", red}}},
      {"unknown keywords and names are skipped with their tag", "<bold>A<color=Gold>B<Color=Red>C",
       {{0, 0, "A", black}, {20, 0, "B", black}, {40, 0, "C", black}}},
      {"an open tag ends at the end of the page", "AB<color=Red", {{0, 0, "A", black}, {20, 0, "B", black}}},
      {"control bytes do nothing", "A\r\n\tB\x01", {{0, 0, "A", black}, {20, 0, "B", black}}},
      {"a tag's rest up to > is skipped", "<color=Red junk=Blue>A", {{0, 0, "A", red}}},
      {"an overlong keyword is no keyword", "<colorcolorcolorcolorcolorcolorcolor=Red>A", {{0, 0, "A", black}}},
      {"a lead byte at the end is dropped", "A\xD7", {{0, 0, "A", black}}},
  };
  for (const Case& c : cases) {
    talk_.ShowText(c.page.c_str());
    ASSERT_EQ(talk_.Closed, 0) << c.what;
    EXPECT_EQ(Drawing(), c.draws) << c.what;
    EXPECT_EQ(talk_.PageDone, 1) << c.what;
    EXPECT_EQ(talk_.ReadPos, static_cast<int>(c.page.size())) << c.what;
  }
}

// The pixel under each character's origin when it is drawn.
std::vector<std::uint16_t>& Under() {
  static std::vector<std::uint16_t> under;
  return under;
}

TEST_F(TalkTest, ADrawingShowsThePagesPortraitThenTheFrameOverItThenTheText) {
  // The frame (50, 100) to (510, 230) in colour 1; the portraits 80 x 140
  // in colours 2 and 3 at (0, 0) and (500, 0), reaching under its ends.
  const auto solid = [&](const std::string& file, int w, int h, int colour) {
    gamedata::MpcSpec set = spritetest::BlockSet(1, w, h);
    set.frames = {spritetest::Block(w, h, colour)};
    dir_.Write(file, gamedata::EncodeMpc(set));
  };
  solid("\\ini\\ui\\dialog\\frame.mpc", 460, 130, 1);
  solid("\\mpc\\portrait\\a.mpc", 80, 140, 2);
  solid("\\mpc\\portrait\\b.mpc", 80, 140, 3);
  Dialog("Window2.ini", "Kind=Window\r\nLeft=50\r\nTop=100\r\nWidth=460\r\nHeight=130\r\nImage=frame.mpc\r\n");
  talk_.Init();
  talk_.Layout(WvRect{0, 0, 640, 480});
  OnMap(gamedata::IniText().Section("s").Key("1", "A").Key("head1", "a.mpc").Key("2", "B").Key("head2", "b.mpc").Text());
  TalkFontTable().drawChar = [](int x, int y, std::uint8_t, std::uint8_t) {
    Under().push_back(DDGetBackBufPtr()[static_cast<std::size_t>(y) * (DDGetPitch() / 2) + x]);
  };
  struct Point {
    const char* what;
    int x, y;
  };
  const Point points[] = {{"first portrait", 20, 20},     {"second portrait", 540, 20},
                          {"frame over the first", 60, 120}, {"frame over the second", 505, 120},
                          {"frame", 300, 200},             {"outside", 300, 300}};
  struct Look {
    const char* what;
    std::vector<std::uint16_t> pixels;  // at the points
    std::vector<std::uint16_t> under;   // under the characters
  };
  const std::uint16_t frame = Colour(1), first = Colour(2), second = Colour(3);
  const auto look = [&](const Look& l) {
    SCOPED_TRACE(l.what);
    DDClear(0);
    Under().clear();
    talk_.Draw();
    for (std::size_t i = 0; i < std::size(points); ++i) EXPECT_EQ(Px(points[i].x, points[i].y), l.pixels[i]) << points[i].what;
    EXPECT_EQ(Under(), l.under);
  };
  look({"closed: nothing", {0, 0, 0, 0, 0, 0}, {}});
  talk_.StartTalk("s");
  look({"page 1: the first portrait", {first, 0, frame, frame, frame, 0}, {frame}});
  Send(WvMsgCode::KeyDown, DIKey::A);
  look({"page 2: the second portrait", {0, second, frame, frame, frame, 0}, {frame}});
  Send(WvMsgCode::KeyDown, DIKey::A);
  ASSERT_EQ(talk_.Closed, 1);
  look({"closed again", {0, 0, 0, 0, 0, 0}, {}});
}

TEST_F(TalkTest, AScreenfulStopsAtItsFullLineAndTheNextMessageTurnsIt) {
  // 250 characters: two full screenfuls of 100 and half of one.
  const std::string page = Chars(250, "字"_gb);
  talk_.ShowText(page.c_str());
  auto draws = Drawing();
  ASSERT_EQ(draws.size(), 100u);
  EXPECT_EQ(draws.back().x, 380);
  EXPECT_EQ(draws.back().y, 80);
  EXPECT_EQ(talk_.PageDone, 0);
  EXPECT_EQ(talk_.ReadPos, 200);
  // The same screenful again until a message comes; several messages in
  // one frame turn one screenful only.
  EXPECT_EQ(Drawing().size(), 100u);
  Send(WvMsgCode::MouseMove);
  Send(WvMsgCode::LButtonDown);
  Send(WvMsgCode::RButtonDown);
  EXPECT_EQ(talk_.ChunkStart, 200);
  draws = Drawing();
  EXPECT_EQ(draws.size(), 100u);
  EXPECT_EQ(draws.front().x, 0);
  EXPECT_EQ(draws.front().y, 0);
  Send(WvMsgCode::KeyDown, DIKey::Space);
  EXPECT_EQ(Drawing().size(), 50u);
  EXPECT_EQ(talk_.PageDone, 1);
  EXPECT_EQ(talk_.Closed, 0);
  // The page is done: the next message ends a Say.
  Send(WvMsgCode::KeyDown, DIKey::A);
  EXPECT_EQ(talk_.Closed, 1);
}

TEST_F(TalkTest, AScreenfulStartsInTheColourInEffectWhereItBegins) {
  // A colour tag right after the hundredth character, just before the
  // break; the chat sets its own colour between the frames.
  const std::string page = Chars(100, "A") + "<color=Red>" + Chars(3, "B");
  talk_.ShowText(page.c_str());
  ASSERT_EQ(Drawing().size(), 100u);
  FontColour() = Rgb(0, 255, 0);
  Send(WvMsgCode::KeyDown, DIKey::A);
  const auto draws = Drawing();
  ASSERT_EQ(draws.size(), 3u);
  for (const Glyph& d : draws) EXPECT_EQ(d.colour, Rgb(255, 0, 0));
  // The first screenful redrawn after the chat's colour is black again.
  talk_.ShowText("<enter>AB");
  FontColour() = Rgb(0, 255, 0);
  EXPECT_EQ(Drawing().front().colour, 0);
}

TEST_F(TalkTest, OneScreenfulPageIsDoneOnItsFirstDrawing) {
  OnMap(gamedata::IniText().Section("s").Key("1", Chars(100, "A")).Key("2", "B").Text());
  talk_.StartTalk("s");
  ASSERT_EQ(talk_.Closed, 0);
  // A message before the first drawing stays on the first screenful.
  Send(WvMsgCode::KeyDown, DIKey::A);
  EXPECT_EQ(talk_.Page, 1);
  EXPECT_EQ(Drawing().size(), 100u);
  EXPECT_EQ(talk_.PageDone, 1);
  Send(WvMsgCode::MouseMove);
  EXPECT_EQ(talk_.Page, 2);
  EXPECT_STREQ(talk_.PageText, "B");
  // A following message in the same frame stays on the new page's start.
  Send(WvMsgCode::MouseMove);
  EXPECT_EQ(talk_.Page, 2);
  EXPECT_EQ(talk_.Closed, 0);
  Drawing();
  Send(WvMsgCode::LButtonDown);
  EXPECT_EQ(talk_.Closed, 1);
  EXPECT_EQ(talk_.Page, 1);
}

TEST_F(TalkTest, HeldEscSkipsAPageForEveryHeldMessage) {
  OnMap(gamedata::IniText().Section("s").Key("1", Chars(300, "A")).Key("2", "B").Key("3", "C").Text());
  talk_.StartTalk("s");
  Drawing();
  Send(WvMsgCode::KeyHeld, DIKey::A);
  EXPECT_EQ(talk_.Page, 1) << "only Esc";
  Send(WvMsgCode::KeyUp, DIKey::Escape);
  Send(WvMsgCode::MouseRest);
  EXPECT_EQ(talk_.Page, 1);
  Send(WvMsgCode::KeyHeld, DIKey::Escape);
  EXPECT_EQ(talk_.Page, 2) << "unfinished pages too";
  Send(WvMsgCode::KeyHeld, DIKey::Escape);
  EXPECT_EQ(talk_.Page, 3);
  Send(WvMsgCode::KeyHeld, DIKey::Escape);
  EXPECT_EQ(talk_.Closed, 1);
}

TEST_F(TalkTest, PortraitsFollowThePagesParity) {
  dir_.Write("\\mpc\\portrait\\a.mpc", gamedata::EncodeMpc(spritetest::BlockSet(1, 4, 4)));
  dir_.Write("\\mpc\\portrait\\b.mpc", gamedata::EncodeMpc(spritetest::BlockSet(2, 4, 4)));
  dir_.Write("\\mpc\\portrait\\c.mpc", gamedata::EncodeMpc(spritetest::BlockSet(3, 4, 4)));
  OnMap(gamedata::IniText()
            .Section("s")
            .Key("1", "one")
            .Key("head1", "a.mpc")
            .Key("2", "two")
            .Key("head2", "b.mpc")
            .Key("3", "three")
            .Key("4", "four")
            .Key("head4", "..\\c.mpc")
            .Key("5", "five")
            .Key("head5", "missing.mpc")
            .Text());
  const int a = Portrait("a.mpc"), b = Portrait("b.mpc");
  talk_.StartTalk("s");
  EXPECT_EQ(talk_.Head_1.Image(), a);
  EXPECT_EQ(talk_.Head_2.Image(), 0);
  const auto next = [&] {
    Drawing();
    Send(WvMsgCode::KeyDown, DIKey::A);
  };
  next();
  EXPECT_EQ(talk_.Head_1.Image(), a);
  EXPECT_EQ(talk_.Head_2.Image(), b);
  next();  // page 3 has no portrait: page 1's stays
  EXPECT_STREQ(talk_.PageText, "three");
  EXPECT_EQ(talk_.Head_1.Image(), a);
  next();  // a portrait name with a path is refused
  EXPECT_EQ(talk_.Head_2.Image(), b);
  EXPECT_NE(DebugLogText().find("refused the portrait"), std::string::npos);
  next();  // a missing file shows no picture; the text still shows
  EXPECT_NE(talk_.Head_1.Image(), a);
  EXPECT_EQ(talk_.Closed, 0);
  EXPECT_FALSE(Drawing().empty());
  next();
  EXPECT_EQ(talk_.Closed, 1);
  EXPECT_EQ(talk_.Head_2.Image(), 0) << "closing releases both pictures";
}

TEST_F(TalkTest, MissingFilesSectionsAndPagesClose) {
  OnMap(gamedata::IniText().Section("s").Key("1", "").Key("2", "x").Text());
  talk_.StartTalk("s");
  EXPECT_EQ(talk_.Closed, 1) << "an empty first page";
  talk_.StartTalk("other");
  EXPECT_EQ(talk_.Closed, 1);
  talk_.StartTalk("");
  EXPECT_EQ(talk_.Closed, 1);
  std::remove((dir_.path() + "/Script/Map/t/Talk.txt").c_str());
  talk_.StartTalk("s");
  EXPECT_EQ(talk_.Closed, 1);
  // A text shown over an open conversation leaves the conversation's name:
  // after the text comes the conversation's second page.
  OnMap(gamedata::IniText().Section("s").Key("1", "a").Key("2", "b").Text());
  talk_.StartTalk("s");
  talk_.ShowText("said");
  EXPECT_STREQ(talk_.TalkName, "s");
  EXPECT_STREQ(talk_.PageText, "said");
  Drawing();
  Send(WvMsgCode::KeyDown, DIKey::A);
  EXPECT_EQ(talk_.Closed, 0);
  EXPECT_STREQ(talk_.PageText, "b");
  // Closed, the name is gone: a text then closes after its own page.
  Drawing();
  Send(WvMsgCode::KeyDown, DIKey::A);
  ASSERT_EQ(talk_.Closed, 1);
  talk_.ShowText("said");
  Drawing();
  Send(WvMsgCode::KeyDown, DIKey::A);
  EXPECT_EQ(talk_.Closed, 1);
}

TEST_F(TalkTest, AFullPageCutInsideACharacterEndsWithoutReadingPastIt) {
  // 1023 bytes of page: "AB" and 510 characters, then the lead byte of one
  // whose second byte the page's size cut off.
  OnMap(gamedata::IniText().Section("s").Key("1", "AB" + Chars(520, "字"_gb)).Text());
  // A frame tall enough for the whole page.
  Frame(460, 30 + 20 * 30);
  talk_.Init();
  talk_.Layout(WvRect{0, 0, 640, 480});
  talk_.StartTalk("s");
  ASSERT_EQ(talk_.Length, 1023);
  const auto draws = Drawing();
  EXPECT_EQ(draws.size(), 2u + 510u);
  EXPECT_EQ(talk_.PageDone, 1);
  EXPECT_EQ(talk_.ReadPos, 1023);
}

TEST_F(TalkTest, WithoutRoomForALineTheDialogueDoesNotOpen) {
  for (const auto& [w, h] : {std::pair{460, 30}, std::pair{0, 0}, std::pair{460, 10}}) {
    Frame(w, h);
    talk_.Init();
    DebugLogClear();
    talk_.ShowText("waiting");
    EXPECT_EQ(talk_.Closed, 1) << h;
    EXPECT_NE(DebugLogText().find("TWvTalk::ResetPage"), std::string::npos);
  }
  std::remove((dir_.path() + "/ini/ui/dialog/Window2.ini").c_str());
  TWvTalk fresh;
  fresh.Init();
  fresh.ShowText("waiting");
  EXPECT_EQ(fresh.Closed, 1);
  // A narrow frame still shows a character a line.
  Frame(60, 130);
  talk_.Init();
  talk_.ShowText("ABCDEF");
  ASSERT_EQ(talk_.Closed, 0);
  const auto draws = Drawing();
  ASSERT_EQ(draws.size(), 5u);
  EXPECT_EQ(draws[4].y, 80);
}

}  // namespace
