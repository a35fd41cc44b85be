// What the widgets put into the back buffer: labels in each font, captions,
// images opaque and with alpha, bitmaps, and meters cut to their fill and
// animated on the clock.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/DxDraw.h"
#include "gamedata/BitmapWriter.h"
#include "gamedata/FontWriter.h"
#include "interface/TvBitmap.h"
#include "interface/TvButton.h"
#include "interface/TvDragBox.h"
#include "interface/TvImage.h"
#include "interface/TvLabel.h"
#include "interface/TvMeter.h"
#include "interface/TvTrackBtn.h"
#include "interface/WidgetFixture.h"
#include "media/Font12.h"
#include "media/Font16.h"
#include "media/Fontfx.h"
#include "support/TestSupport.h"

namespace {

class WidgetDraw : public widgettest::WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    // Fonts whose "A" is a solid block: 6 x 12, 8 x 16 and 20 x 20 (the
    // anti-aliased font draws ASCII as its full-width row).
    std::vector<gamedata::MonoGlyph> g12(96), g16(256);
    g12['A' - 32] = SolidGlyph(6, 12);
    g16['A'] = SolidGlyph(8, 16);
    dir_.Write("\\font\\ASC12.FNT", gamedata::EncodeDotFont(g12, 96, 6, 12));
    dir_.Write("\\font\\ASC16.FNT", gamedata::EncodeDotFont(g16, 256, 8, 16));
    dir_.Write("\\font\\HZK16.FNT", gamedata::EncodeDotFont({}, 87 * 94, 16, 16));
    std::vector<gamedata::CoverageGlyph> fx(87 * 94);
    fx[(0xA3 - 0xA1) * 94 + ('A' + 0x80 - 0xA1)] = gamedata::CoverageGlyph(400, 7);
    dir_.Write("\\font\\libian20.fon", gamedata::EncodeFontfx(20, 20, fx));
    ASSERT_EQ(Font12.Load("ASC12.FNT"), 1);
    ASSERT_EQ(Font16.Load(), 1);
    ASSERT_EQ(Fontfx.LoadFont("libian20.fon"), 1);
    SetDataDir(widgettest::kDir);
  }
  static gamedata::MonoGlyph SolidGlyph(int w, int h) {
    gamedata::MonoGlyph g(w, h);
    g.on.assign(g.on.size(), true);
    return g;
  }
};

TEST_F(WidgetDraw, ALabelWritesInTheFontItNamesWrappedAtItsWidth) {
  struct Case {
    int font, width;
    const char* text;
    WvRect drawn;
  };
  const Case cases[] = {
      {12, 200, "AA", {50, 60, 62, 72}},
      {16, 200, "AA", {50, 60, 66, 76}},
      {20, 200, "AA", {50, 60, 86, 80}},  // 16 pixels apart, 20 wide
      {14, 200, "AA", {}},
      {0, 200, "AA", {}},
      {16, 20, "AAA", {50, 60, 58, 108}},  // one a line, 16 apart: the line height is the font
      {20, 20, "AA", {50, 60, 70, 100}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("font " + std::to_string(c.font) + " width " + std::to_string(c.width));
    Layout("Label.ini", Init()
                            .Key("Left", 50)
                            .Key("Top", 60)
                            .Key("Width", c.width)
                            .Key("Height", 30)
                            .Key("Font", c.font)
                            .Key("Color", "0,255,0")
                            .Key("Text", c.text));
    TvLabel label;
    ASSERT_EQ(label.Init("Label.ini"), 1);
    label.Layout(0, 0);
    EXPECT_EQ(Drawn([&] { label.Paint(); }), c.drawn);
    if (c.font == 12 || c.font == 16) {
      EXPECT_EQ(Px(50, 60), DDRGB16(0, 255, 0));
    }
  }
}

TEST_F(WidgetDraw, AButtonCentresItsCaptionAndSinksItAPixelWhenDown) {
  struct Case {
    int width, height, shown;
    WvRect drawn;
  };
  const Case cases[] = {
      {40, 20, 0, {112, 102, 128, 118}},
      {40, 20, 1, {113, 103, 129, 119}},
      {41, 21, 0, {112, 102, 128, 118}},   // halves truncated
      {5, 10, 0, {95, 97, 111, 113}},      // negative halves truncated toward zero
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + (c.shown ? " down" : " up"));
    Layout("Button.ini", Init()
                             .Key("Left", 100)
                             .Key("Top", 100)
                             .Key("Width", c.width)
                             .Key("Height", c.height)
                             .Key("Caption", "AA")
                             .Key("Color", "255,0,0"));
    TvButton button;
    ASSERT_EQ(button.Init("Button.ini"), 1);
    button.Layout(0, 0);
    button.ShownDown = c.shown;
    // A narrow wrap width left by another user of the font does not break
    // the caption.
    Font16.SetTextArea(10, 16);
    EXPECT_EQ(Drawn([&] { button.Paint(); }), c.drawn);
    EXPECT_EQ(Px(c.drawn.left, c.drawn.top), DDRGB16(255, 0, 0));
  }
}

TEST_F(WidgetDraw, ADragBoxWritesItsCaptionOverItsImage) {
  Blocks("b.mpc", 1, 40, 20);
  Layout("Box.ini", Init().Key("Left", 100).Key("Top", 100).Key("Width", 40).Key("Height", 20).Key("Image", "b.mpc").Key(
                            "Color", "255,255,255"));
  TvDragBox box;
  ASSERT_EQ(box.Init("Box.ini"), 1);
  box.Layout(0, 0);
  box.Caption[0] = 'A';
  EXPECT_EQ(Drawn([&] { box.Paint(); }), (WvRect{100, 100, 140, 120}));
  EXPECT_EQ(Px(100, 100), DDRGB16(255, 255, 255));
  EXPECT_EQ(Px(105, 111), DDRGB16(255, 255, 255));
  EXPECT_EQ(Px(106, 100), Colour(1));
}

TEST_F(WidgetDraw, AnImageDrawsOpaqueOrWithThePaletteAlpha) {
  Blocks("b.mpc", 1, 8, 6);
  for (int alpha : {0, 1}) {
    SCOPED_TRACE(alpha);
    Layout("Image.ini", Init().Key("Left", 10).Key("Top", 20).Key("Image", "b.mpc").Key("Alpha", alpha));
    TvImage image;
    ASSERT_EQ(image.Init("Image.ini"), 1);
    image.Layout(0, 0);
    const std::uint16_t white = DDRGB16(255, 255, 255);
    for (int y = 0; y < 40; ++y) {
      for (int x = 0; x < 40; ++x) Px(x, y) = white;
    }
    image.Paint();
    if (alpha) {
      // Colour 1 (200, 100, 40) is about half opaque by its luminance.
      EXPECT_NE(Px(10, 20), Colour(1));
      EXPECT_NE(Px(10, 20), white);
    } else {
      EXPECT_EQ(Px(10, 20), Colour(1));
    }
    EXPECT_EQ(Px(18, 20), white);
    EXPECT_EQ(Px(10, 26), white);
  }
  // No image, nothing; a new image replaces the old one's reference.
  TvImage image;
  EXPECT_EQ(Drawn([&] { image.DrawSelf(); }), WvRect{});
  image.SetImage("b.mpc");
  const int h = image.Image;
  ASSERT_NE(h, 0);
  const int users = ImgLib.Count(h);
  image.SetImage("");
  EXPECT_EQ(image.Image, 0);
  EXPECT_EQ(ImgLib.Count(h), users - 1);
}

TEST_F(WidgetDraw, ABitmapDrawsItsPictureAtItsPlace) {
  std::vector<std::uint16_t> pixels(4 * 3, DDRGB16(0, 0, 255));
  dir_.Write(std::string(widgettest::kDir) + "\\p.b16", gamedata::EncodeBm16(4, 3, 0xFFFF, pixels));
  Layout("Bitmap.ini", Init().Key("Left", 30).Key("Top", 40).Key("Bitmap", "p.b16"));
  TvBitmap bitmap;
  ASSERT_EQ(bitmap.Init("Bitmap.ini"), 1);
  bitmap.Layout(5, 5);
  EXPECT_EQ(Drawn([&] { bitmap.Paint(); }), (WvRect{35, 45, 39, 48}));
  EXPECT_EQ(Px(35, 45), DDRGB16(0, 0, 255));
}

TEST_F(WidgetDraw, ATrackButtonsFadeHoldsFromItsFirstDrawForEveryUserOfTheImage) {
  Blocks("t.mpc", 3, 8, 6);
  Layout("Track.ini", Init().Key("Left", 10).Key("Top", 10).Key("Image", "t.mpc"));
  TvTrackBtn track, other;
  ASSERT_EQ(track.Init("Track.ini"), 1);
  ASSERT_EQ(other.Init("Track.ini"), 1);
  track.Layout(0, 0);
  other.Layout(0, 20);
  // Faded before anything drew the image (its loading is deferred).
  ASSERT_EQ(ImgLib.Set(track.Image)->IsLoaded(), false);
  track.SetFade(16);
  const auto faded = [](int c) { return c * 255 * 16 / 256 / 32; };
  const std::uint16_t half = DDRGB16(faded(200), faded(100), faded(40));  // colour 1 at level 16
  DDClear(0);
  track.Paint();
  other.Paint();
  EXPECT_EQ(Px(10, 10), half);
  EXPECT_EQ(Px(10, 30), half);
  track.SetFade(32);
  track.Paint();
  EXPECT_EQ(Px(10, 10), DDRGB16(200 * 255 / 256, 100 * 255 / 256, 40 * 255 / 256));
}

class MeterDraw : public WidgetDraw {
 protected:
  void Meter(TvMeter& meter, int style, int active = 0) {
    if (style == 0) {
      Blocks("m.mpc", 3, 100, 10);
      Layout("Meter.ini", Init().Key("Left", 100).Key("Top", 100).Key("Width", 100).Key("Height", 10).Key(
                                  "Image", "m.mpc").Key("Active", active).Key("TransLevel", 32));
    } else {
      Blocks("v.mpc", 3, 10, 100);
      Layout("Meter.ini", Init().Key("Left", 100).Key("Top", 100).Key("Width", 10).Key("Height", 100).Key(
                                  "Style", style).Key("Image", "v.mpc").Key("Active", active).Key("TransLevel", 32));
    }
    ASSERT_EQ(meter.Init("Meter.ini"), 1);
    meter.Layout(0, 0);
  }
};

TEST_F(MeterDraw, AMeterShowsItsFillFromTheLeftOrFromTheBottom) {
  TvMeter meter;
  Meter(meter, 0);
  EXPECT_EQ(Drawn([&] { meter.Paint(); }), (WvRect{100, 100, 200, 110}));  // full after Init
  meter.SetValue(30, 120);
  EXPECT_EQ(meter.Fill, 25);
  EXPECT_EQ(Drawn([&] { meter.Paint(); }), (WvRect{100, 100, 125, 110}));
  meter.SetValue(30, 0);
  meter.SetValue(-1, 5);
  EXPECT_EQ(meter.Fill, 25);
  meter.SetValue(0, 5);
  EXPECT_EQ(Drawn([&] { meter.Paint(); }), WvRect{});
  meter.SetValue(240, 120);  // above the maximum: not cut to the bar, but to the image
  EXPECT_EQ(meter.Fill, 200);
  EXPECT_EQ(Drawn([&] { meter.Paint(); }), (WvRect{100, 100, 200, 110}));

  TvMeter vertical;
  Meter(vertical, 1);
  vertical.SetValue(1, 4);
  EXPECT_EQ(Drawn([&] { vertical.Paint(); }), (WvRect{100, 175, 110, 200}));
  TvMeter other;
  Meter(other, 5);  // any style but 0 fills from the bottom
  other.SetValue(1, 2);
  EXPECT_EQ(Drawn([&] { other.Paint(); }), (WvRect{100, 150, 110, 200}));
}

TEST_F(MeterDraw, AMeterRestoresTheClipAndLeavesItsAlphaLevel) {
  TvMeter meter;
  Meter(meter, 0);
  meter.TransLevel = 20;
  meter.SetValue(1, 2);
  DDSetClipRect(WvRect{0, 0, 150, 105});
  DDSetAlphaLevel(7);
  EXPECT_EQ(Drawn([&] { meter.Paint(); }), (WvRect{100, 100, 150, 110}));  // its own clip, not the old one
  WvRect clip;
  DDGetClipRect(clip);
  EXPECT_EQ(clip, (WvRect{0, 0, 150, 105}));
  EXPECT_EQ(DDGetAlphaLevel(), 20);
  // A level the display refuses keeps the one before.
  meter.TransLevel = 40;
  meter.Paint();
  EXPECT_EQ(DDGetAlphaLevel(), 20);
}

TEST_F(MeterDraw, AnActiveMeterStepsItsFramesAtTheImagesInterval) {
  testsupport::ScopedManualClock clock;
  clock->SetTick(10000);
  TvMeter meter;
  Meter(meter, 0, 1);
  // The blocks' interval is 50 ms; the first draw finds the stamp long past.
  struct Step {
    int advanceMs, frame;
  };
  const Step steps[] = {{0, 0}, {0, 1}, {49, 1}, {1, 1}, {0, 2}, {50, 2}, {0, 0}, {0, 0}};
  for (std::size_t i = 0; i < std::size(steps); ++i) {
    SCOPED_TRACE(i);
    clock->AdvanceMs(static_cast<std::uint32_t>(steps[i].advanceMs));
    EXPECT_EQ(FrameAt(meter, 100, 100), steps[i].frame);  // drawn, then animated
  }
  // An inactive meter keeps its frame; a frame past the set wraps; a meter
  // without an image stays at frame 0.
  meter.Active = 0;
  meter.Frame = 1;
  clock->AdvanceMs(1000);
  meter.Paint();
  EXPECT_EQ(meter.Frame, 1);
  meter.Frame = 7;
  clock->AdvanceMs(1000);
  meter.Animate();
  EXPECT_EQ(meter.Frame, 0);
  TvMeter bare;
  for (int i = 0; i < 3; ++i) {
    clock->AdvanceMs(1000);
    bare.Animate();
    EXPECT_EQ(bare.Frame, 0);
  }
}

}  // namespace
