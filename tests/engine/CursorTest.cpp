// The mouse cursor's image, drag icon and animation, drawn through the
// image library on a fake clock.
#include <gtest/gtest.h>

#include <string>

#include "engine/MouseCursor.h"
#include "media/ImgLib.h"
#include "media/SpriteFixture.h"

namespace {

constexpr char kCursor[] = "\\mpc\\ui\\common\\mouse.mpc";

class CursorTest : public spritetest::SpriteTest {
 protected:
  void SetUp() override {
    SpriteTest::SetUp();
    clock_->SetTick(5000);
  }
  void TearDown() override {
    cursor_.SetImage(nullptr);  // gives the global library's slot back
    ImgLib.Free(icon_);
    SpriteTest::TearDown();
  }

  // A cursor image whose frame n is a 10 x 12 block of colour 1 + n % 3.
  void WriteCursor(int frames, int interval) {
    gamedata::MpcSpec desc = spritetest::BlockSet(frames, 10, 12);
    desc.interval = interval;
    dir_.Write(kCursor, gamedata::EncodeMpc(desc));
  }

  testsupport::ScopedManualClock clock_;
  TMouseCursor cursor_;
  int icon_ = 0;
};

TEST_F(CursorTest, DrawsItsFrameAtTheHotSpotAndTheDragIconAboveLeftOverIt) {
  WriteCursor(1, 100);
  ASSERT_EQ(cursor_.Init(), 1);
  EXPECT_NE(cursor_.image_, 0u);
  EXPECT_EQ(cursor_.visible_, 1);
  cursor_.SetPos(100, 50);
  std::int32_t x = 0, y = 0;
  cursor_.GetPos(x, y);
  EXPECT_EQ(x, 100);
  EXPECT_EQ(y, 50);
  EXPECT_EQ(Drawn([&] { cursor_.Draw(); }), (WvRect{100, 50, 110, 62}));

  // A 20 x 24 icon of colour 3 follows the cursor 15 left of and 19 above
  // the hot spot, over the cursor image.
  gamedata::MpcSpec icon = spritetest::BlockSet(0);
  icon.frames = {spritetest::Block(20, 24, 3), spritetest::Block(2, 2, 1)};
  dir_.Write("\\icon.mpc", gamedata::EncodeMpc(icon));
  icon_ = ImgLib.Load("\\icon.mpc");
  cursor_.dragIcon_ = static_cast<std::uint32_t>(icon_);
  EXPECT_EQ(Drawn([&] { cursor_.Draw(); }), (WvRect{85, 31, 110, 62}));
  EXPECT_EQ(Px(100, 50), Colour(3));  // the icon lies over the cursor
  EXPECT_EQ(Px(109, 61), Colour(1));
}

TEST_F(CursorTest, WithoutItsImageOnlyTheDragIconIsDrawn) {
  ASSERT_EQ(cursor_.Init(), 1);
  EXPECT_EQ(cursor_.image_, 0u);
  EXPECT_EQ(DebugLogText(), std::string("TImgLib::Load(") + kCursor + ") Fail\r\n");
  cursor_.SetPos(50, 50);
  EXPECT_EQ(Drawn([&] { cursor_.Draw(); }), WvRect{});
  dir_.Write("\\icon.mpc", gamedata::EncodeMpc(spritetest::BlockSet(1, 4, 4)));
  icon_ = ImgLib.Load("\\icon.mpc");
  cursor_.dragIcon_ = static_cast<std::uint32_t>(icon_);
  EXPECT_EQ(Drawn([&] { cursor_.Draw(); }), (WvRect{35, 31, 39, 35}));
}

TEST_F(CursorTest, FramesAdvanceAtTheImagesIntervalWhateverTheFrameRate) {
  struct Case {
    int frames, interval, drawEveryMs;
    std::vector<int> framesSeen;  // the frame drawn at each of 10 draws
  };
  const Case cases[] = {
      {1, 100, 40, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      // The first draw finds the stamp long past and moves on at once.
      {3, 100, 50, {0, 1, 1, 2, 2, 0, 0, 1, 1, 2}},
      {3, 100, 20, {0, 1, 1, 1, 1, 1, 2, 2, 2, 2}},
      {3, 0, 20, {0, 1, 2, 0, 1, 2, 0, 1, 2, 0}},  // an interval of 0 counts as 1 ms
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.frames) + " frames every " + std::to_string(c.interval) + " ms, drawn every " +
                 std::to_string(c.drawEveryMs));
    WriteCursor(c.frames, c.interval);
    TMouseCursor cursor;
    ASSERT_EQ(cursor.Init(), 1);
    std::vector<int> seen;
    for (int i = 0; i < 10; ++i) {
      seen.push_back(cursor.frame_);
      cursor.Draw();
      clock_->AdvanceMs(static_cast<std::uint32_t>(c.drawEveryMs));
    }
    EXPECT_EQ(seen, c.framesSeen);
    cursor.SetImage(nullptr);
  }
}

TEST_F(CursorTest, AHiddenCursorNeitherDrawsNorAnimates) {
  WriteCursor(3, 10);
  ASSERT_EQ(cursor_.Init(), 1);
  cursor_.visible_ = 0;
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(Drawn([&] { cursor_.Draw(); }), WvRect{});
    clock_->AdvanceMs(100);
  }
  EXPECT_EQ(cursor_.frame_, 0);
  cursor_.Show();
  EXPECT_NE(Drawn([&] { cursor_.Draw(); }), WvRect{});
  EXPECT_EQ(cursor_.frame_, 1);
}

TEST_F(CursorTest, ANewImageReleasesTheOldOne) {
  WriteCursor(3, 10);
  ASSERT_EQ(cursor_.Init(), 1);
  const int old = static_cast<int>(cursor_.image_);
  EXPECT_EQ(ImgLib.Count(old), 1);
  dir_.Write("\\other.mpc", gamedata::EncodeMpc(spritetest::BlockSet(1)));
  icon_ = ImgLib.Load("\\other.mpc");  // another user holds it already
  cursor_.SetImage("\\other.mpc");
  EXPECT_EQ(ImgLib.Count(old), 0);
  EXPECT_EQ(cursor_.image_, static_cast<std::uint32_t>(icon_));
  EXPECT_EQ(ImgLib.Count(icon_), 2);
  cursor_.SetImage(nullptr);
  EXPECT_EQ(cursor_.image_, 0u);
}

}  // namespace
