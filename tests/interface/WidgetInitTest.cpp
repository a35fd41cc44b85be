// Each widget class reads its own keys of its layout file: defaults for
// missing keys, text cut to its field, the failure line and a hidden
// subtree for a missing file, and the base keys a derived class leaves.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "engine/WvDebug.h"
#include "interface/TvBitmap.h"
#include "interface/TvButton.h"
#include "interface/TvCheckBox.h"
#include "interface/TvDragBox.h"
#include "interface/TvImage.h"
#include "interface/TvLabel.h"
#include "interface/TvMeter.h"
#include "interface/TvScrollBar.h"
#include "interface/TvTrackBtn.h"
#include "interface/TvWindow.h"
#include "interface/WidgetFixture.h"

namespace {

using widgettest::WidgetTest;

// Writes layout files into the test folder, runs Init of the widget classes on them and checks the
// resulting fields, child links and debug log. The fixture's SetUp makes bare names such as
// "Empty.ini" resolve in that folder, and its TearDown frees the image and sound handles the
// widgets took. A file that does not open makes Init return 0; one that opens with keys missing
// returns 1 and leaves defaults. Two tests build the classes from tables of factories and hold
// them as TvWindow pointers, so one loop puts the same checks to each class's own Init.
class WidgetInit : public WidgetTest {};

TEST_F(WidgetInit, AMissingFileIsLoggedAndHidesTheWidgetWithItsSubtree) {
  struct Case {
    // Serves as the trace label and as the prefix of the expected log line, so it must match the
    // name the class logs for itself.
    const char* cls;
    std::function<std::unique_ptr<TvWindow>()> make;
  };
  const Case cases[] = {
      {"TvWindow", [] { return std::make_unique<TvWindow>(); }},
      {"TvButton", [] { return std::make_unique<TvButton>(); }},
      {"TvCheckBox", [] { return std::make_unique<TvCheckBox>(); }},
      {"TvImage", [] { return std::make_unique<TvImage>(); }},
      {"TvLabel", [] { return std::make_unique<TvLabel>(); }},
      {"TvScrollBar", [] { return std::make_unique<TvScrollBar>(); }},
      {"TvBitmap", [] { return std::make_unique<TvBitmap>(); }},
      {"TvDragBox", [] { return std::make_unique<TvDragBox>(); }},
      {"TvTrackBtn", [] { return std::make_unique<TvTrackBtn>(); }},
      {"TvMeter", [] { return std::make_unique<TvMeter>(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cls);
    // The log is compared whole below, so lines left by the previous class would fail this one.
    // The child's Init and AddChild come after the clear and must therefore log nothing.
    DebugLogClear();
    auto w = c.make();
    TvWindow child;
    // The child has a good file and stays visible in its own right, so silence from the subtree
    // can come only from the hidden parent.
    Layout("Child.ini", Init().Key("Width", 5).Key("Height", 5));
    ASSERT_EQ(child.Init("Child.ini"), 1);
    w->AddChild(&child);
    // Shown once, then read again from a file that is not there.
    w->Show();
    EXPECT_EQ(w->Init("Missing.ini"), 0);
    EXPECT_EQ(DebugLogText(), std::string(c.cls) + "::Init(Missing.ini) Open Error\r\n");
    EXPECT_EQ(w->Visible, 0);
    // Nothing of the subtree is drawn or fed.
    DDClear(0);
    w->Layout(0, 0);
    w->Paint();
    // A press at (1, 1), inside the 5 x 5 extent given to the child. Drain then shows that neither
    // the widget nor the child posted anything.
    w->Update(widgettest::Msg(WvMsgCode::LButtonDown, 1, 1));
    EXPECT_TRUE(Drain().empty());
  }
}

TEST_F(WidgetInit, MissingKeysTakeTheirDefaults) {
  // The file exists and has its Init section but no keys, so Init succeeds and what is read falls
  // back to its default.
  Layout("Empty.ini", Init());
  TvWindow window;
  ASSERT_EQ(window.Init("Empty.ini"), 1);
  EXPECT_EQ(window.Visible, 1);
  EXPECT_EQ(window.Image, 0);
  EXPECT_EQ(window.Sound, 0);
  EXPECT_EQ(window.Width, 0);
  EXPECT_EQ(window.Color, TvColor{});

  TvButton button;
  ASSERT_EQ(button.Init("Empty.ini"), 1);
  // Up, Down and, further on, Track are frame numbers in the widget's image. The track button puts
  // its hover frame at 1, which moves its Down default from 1 to 2.
  EXPECT_EQ(button.Up, 0);
  EXPECT_EQ(button.Down, 1);

  TvTrackBtn track;
  ASSERT_EQ(track.Init("Empty.ini"), 1);
  EXPECT_EQ(track.Up, 0);
  EXPECT_EQ(track.Track, 1);
  EXPECT_EQ(track.Down, 2);
  EXPECT_EQ(track.HoverSound, 0);

  TvLabel label;
  ASSERT_EQ(label.Init("Empty.ini"), 1);
  EXPECT_EQ(label.Font, 12);
  EXPECT_STREQ(label.Text, "");

  TvScrollBar bar;
  ASSERT_EQ(bar.Init("Empty.ini"), 1);
  EXPECT_EQ(bar.LineSize, 1);
  EXPECT_EQ(bar.PageSize, 1);
  EXPECT_EQ(bar.Position, 0);
  EXPECT_EQ(bar.Style, 0);
  // Without a SlideBtn file the slide stays hidden, but it is the bar's child.
  EXPECT_EQ(bar.Slide.Visible, 0);
  EXPECT_EQ(bar.FirstChild, &bar.Slide);

  TvCheckBox check;
  ASSERT_EQ(check.Init("Empty.ini"), 1);
  EXPECT_EQ(check.Checked, 0);

  TvImage image;
  ASSERT_EQ(image.Init("Empty.ini"), 1);
  EXPECT_EQ(image.Alpha, 0);

  // A meter's full length comes from its size, so this file needs Width and Height. Style is
  // missing and defaults to 0, the horizontal kind, whose Fill is the width: 100.
  Layout("Meter.ini", Init().Key("Width", 100).Key("Height", 7));
  TvMeter meter;
  ASSERT_EQ(meter.Init("Meter.ini"), 1);
  EXPECT_EQ(meter.TransLevel, 31);
  EXPECT_EQ(meter.Fill, 100);  // full
  // The same size with Style 1 fills along the height, so Fill becomes 7. Reading into the same
  // meter also shows that a second Init replaces the Fill of 100.
  Layout("Vertical.ini", Init().Key("Width", 100).Key("Height", 7).Key("Style", 1));
  ASSERT_EQ(meter.Init("Vertical.ini"), 1);
  EXPECT_EQ(meter.Fill, 7);
  EXPECT_EQ(meter.Frame, 0);

  TvBitmap bitmap;
  ASSERT_EQ(bitmap.Init("Empty.ini"), 1);
  EXPECT_EQ(bitmap.Picture.Pixels(), nullptr);
  // Only the bar's slide, which no file names, failed.
  EXPECT_EQ(DebugLogText(), "TvButton::Init() Open Error\r\n");
}

TEST_F(WidgetInit, TextKeysAreCutToTheirFields) {
  // Each string is longer than its field, which keeps one byte for the terminator: 40 characters
  // are cut to 31 for the caption, 300 to 255 for the text and 100 to 79 for the file names.
  const std::string caption(40, 'c'), text(300, 't'), name(100, 'n');
  Layout("Long.ini", Init().Key("Caption", caption).Key("Text", text).Key("Image", name).Key("Sound", name));
  TvButton button;
  ASSERT_EQ(button.Init("Long.ini"), 1);
  EXPECT_EQ(std::string(button.Caption), caption.substr(0, 31));
  TvLabel label;
  ASSERT_EQ(label.Init("Long.ini"), 1);
  EXPECT_EQ(std::string(label.Text), text.substr(0, 255));
  // File names are taken to 79 bytes: that is the name the libraries see.
  EXPECT_NE(DebugLogText().find("TImgLib::Load(" + name.substr(0, 79) + ") Fail"), std::string::npos)
      << DebugLogText();
  // No such sound file was written, yet the handle still answers with the name it was asked for,
  // which makes the cut visible.
  EXPECT_EQ(WavLib.Name(button.Sound), name.substr(0, 79));

  // The setter keeps the same limit of 255 characters as Init, and a null pointer empties the
  // text.
  label.SetText(text.c_str());
  EXPECT_EQ(std::string(label.Text), text.substr(0, 255));
  label.SetText(nullptr);
  EXPECT_STREQ(label.Text, "");
  label.SetInt(-42);
  EXPECT_STREQ(label.Text, "-42");
  label.SetPair(50, 200);
  EXPECT_STREQ(label.Text, "50/200");
  label.SetColor(1, 2, 3);
  EXPECT_EQ(label.Color, (TvColor{1, 2, 3}));
}

TEST_F(WidgetInit, EachClassReadsOnlyItsOwnKeys) {
  Blocks("b.mpc", 3);
  LongSound("s.wav");
  // One file holds the keys of all the classes, so a field left at its default means that the
  // class did not read the key, not that the key was absent.
  Layout("All.ini", Init()
                        .Key("Caption", "Cap")
                        .Key("Left", 1)
                        .Key("Top", 2)
                        .Key("Width", 3)
                        .Key("Height", 4)
                        .Key("Image", "b.mpc")
                        .Key("Sound", "s.wav")
                        .Key("Color", "9,8,7")
                        .Key("Text", "Txt"));
  struct Case {
    const char* cls;
    std::function<std::unique_ptr<TvWindow>()> make;
    // Which base fields the class fills from the file. Position and size have no flag because
    // every class in the table reads them.
    bool caption, image, sound, color;
  };
  const Case cases[] = {
      {"TvWindow", [] { return std::make_unique<TvWindow>(); }, true, true, true, true},
      {"TvButton", [] { return std::make_unique<TvButton>(); }, true, true, true, true},
      {"TvCheckBox", [] { return std::make_unique<TvCheckBox>(); }, false, true, true, false},
      {"TvImage", [] { return std::make_unique<TvImage>(); }, false, true, false, false},
      {"TvLabel", [] { return std::make_unique<TvLabel>(); }, false, false, false, true},
      {"TvScrollBar", [] { return std::make_unique<TvScrollBar>(); }, false, true, false, false},
      {"TvBitmap", [] { return std::make_unique<TvBitmap>(); }, false, false, false, false},
      {"TvDragBox", [] { return std::make_unique<TvDragBox>(); }, false, true, true, true},
      // The track button's Sound is its hover sound, not the press sound.
      {"TvTrackBtn", [] { return std::make_unique<TvTrackBtn>(); }, true, true, false, true},
      {"TvMeter", [] { return std::make_unique<TvMeter>(); }, false, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cls);
    auto w = c.make();
    ASSERT_EQ(w->Init("All.ini"), 1);
    EXPECT_EQ(w->Left, 1);
    EXPECT_EQ(w->Top, 2);
    EXPECT_EQ(w->Width, 3);
    EXPECT_EQ(w->Height, 4);
    EXPECT_EQ(std::string(w->Caption), c.caption ? "Cap" : "");
    // Handles are compared with 0 because their numbers depend on the library's slots. Both named
    // files exist, so 0 here means the key was ignored.
    EXPECT_EQ(w->Image != 0, c.image);
    EXPECT_EQ(w->Sound != 0, c.sound);
    EXPECT_EQ(w->Color, (c.color ? TvColor{9, 8, 7} : TvColor{}));
  }
  // The table can only look at TvWindow's fields. The track button's sound and the label's text
  // land in fields of their own and are checked on the concrete types.
  TvTrackBtn track;
  ASSERT_EQ(track.Init("All.ini"), 1);
  EXPECT_NE(track.HoverSound, 0);
  TvLabel label;
  ASSERT_EQ(label.Init("All.ini"), 1);
  EXPECT_STREQ(label.Text, "Txt");
}

// The position is the file's, in range or not: paging brings it back, and
// the panels check each entry a slot shows.
TEST_F(WidgetInit, TheScrollBarTakesItsSlideFromTheSameFolderAndItsPositionFromTheFile) {
  Layout("Slide.ini", Init().Key("Left", 4).Key("Width", 6).Key("Height", 10));
  struct Case {
    // In each row want equals position. With 0..20 and a page of 5, 17 starts a page that would
    // run to 22, 40 lies above Max and -3 below Min; in 10..12 the page is longer than the whole
    // range.
    int min, max, page, position, want;
  };
  const Case cases[] = {
      {0, 20, 5, 7, 7},  {0, 20, 5, 17, 17}, {0, 20, 5, 40, 40},
      {0, 20, 5, -3, -3}, {10, 20, 5, 3, 3},  {10, 12, 5, 11, 11},
  };
  for (const Case& c : cases) {
    Layout("Bar.ini", Init()
                          .Key("Width", 100)
                          .Key("Height", 10)
                          .Key("Min", c.min)
                          .Key("Max", c.max)
                          .Key("PageSize", c.page)
                          .Key("Position", c.position)
                          .Key("SlideBtn", "Slide.ini"));
    TvScrollBar bar;
    ASSERT_EQ(bar.Init("Bar.ini"), 1);
    EXPECT_EQ(bar.Position, c.want) << c.min << ".." << c.max << " page " << c.page << " at " << c.position;
    // The slide stands where its own file puts it until the first page or drag.
    EXPECT_EQ(bar.Slide.Visible, 1);
    EXPECT_EQ(bar.Slide.Left, 4);
    // Read again, the slide is not linked a second time.
    ASSERT_EQ(bar.Init("Bar.ini"), 1);
    // The slide must stay the sole child: first in the list, with nothing after it, although Init
    // has now run twice on this bar.
    EXPECT_EQ(bar.FirstChild, &bar.Slide);
    EXPECT_EQ(bar.Slide.Next, nullptr);
  }
}

}  // namespace
