// The animated image on the manual clock and the picture with its frame.
#include "frontend/NkImage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/LobbyFixture.h"
#include "frontend/NkPicture.h"

namespace {

class NkImageTest : public lobbytest::LobbyTest {
 protected:
  // The frames an image shows at draws `step` ms apart, from its Init.
  std::vector<int> FramesDrawn(NkImage& image, int draws, int step) {
    std::vector<int> frames;
    for (int i = 0; i < draws; ++i) {
      clock_->AdvanceMs(static_cast<std::uint32_t>(step));
      DDClear(0);
      image.Draw();
      frames.push_back(Px(10, 10) == Colour(1) ? 0 : Px(10, 10) == Colour(2) ? 1 : Px(10, 10) == Colour(3) ? 2 : -1);
    }
    return frames;
  }
};

TEST_F(NkImageTest, ADelayOf100MsDrawnEvery33MsAdvancesOnEveryFourthDraw) {
  WriteImage("fire.mpc", 3, 20, 20, 100);
  WriteLayout("i.ini", {{"Kind", "Image"}, {"Left", "10"}, {"Top", "10"}, {"Image", "fire.mpc"}});
  NkImage image;
  ASSERT_EQ(image.Init("i.ini"), 1);
  EXPECT_EQ(image.FrameCount(), 3);
  EXPECT_EQ(image.FrameDelay(), 100);
  LayoutAt(image);
  // The draw shows the current frame, then steps: a frame drawn after
  // 132 ms shows the old frame and the next draw the new one.
  EXPECT_EQ(FramesDrawn(image, 13, 33), (std::vector<int>{0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 0}));
  EXPECT_EQ(image.Frame(), 0);
}

TEST_F(NkImageTest, AnImageAnimatesOnlyWhileDrawnAndSurvivesTheClocksWrap) {
  WriteImage("fire.mpc", 2, 20, 20, 100);
  WriteLayout("i.ini", {{"Kind", "Image"}, {"Image", "fire.mpc"}});
  clock_->SetTick(0xFFFFFFF0u);
  NkImage image;
  ASSERT_EQ(image.Init("i.ini"), 1);
  LayoutAt(image, 10, 10);
  clock_->AdvanceMs(10000);  // not drawn meanwhile: one step at the next draw
  image.Draw();
  EXPECT_EQ(image.Frame(), 1);
  clock_->AdvanceMs(100);  // not more than the delay
  image.Draw();
  EXPECT_EQ(image.Frame(), 1);
  clock_->AdvanceMs(1);
  image.Draw();
  EXPECT_EQ(image.Frame(), 0);
  image.Hide();
  clock_->AdvanceMs(1000);
  image.Draw();
  EXPECT_EQ(image.Frame(), 0);
}

TEST_F(NkImageTest, WithoutAnImageTheFrameStaysAtZero) {
  WriteLayout("i.ini", {{"Kind", "Image"}});
  NkImage image;
  ASSERT_EQ(image.Init("i.ini"), 1);
  EXPECT_EQ(image.FrameCount(), 0);
  for (int i = 0; i < 5; ++i) {
    clock_->AdvanceMs(1000);
    image.Draw();
    EXPECT_EQ(image.Frame(), 0);
  }
}

TEST_F(NkImageTest, APictureDrawsItsPictureAtItsOffsetUnderItsFrameUntilCleared) {
  WriteSolid("portrait.mpc", 20, 20, 2);
  WriteSolid("other.mpc", 20, 20, 3);
  // The frame: a 40 x 40 ring (a transparent middle), colour 1.
  gamedata::MpcSpec ring = spritetest::BlockSet(1, 40, 40);
  std::vector<int> cells(40 * 40, 1);
  for (int y = 4; y < 36; ++y) {
    for (int x = 4; x < 36; ++x) cells[static_cast<std::size_t>(y) * 40 + x] = -1;
  }
  ring.frames = {gamedata::EncodeSpriteFrame(40, 40, cells)};
  dir_.Write("ring.mpc", gamedata::EncodeMpc(ring));
  WriteLayout("p.ini", {{"Kind", "Picture"}, {"Left", "100"}, {"Top", "50"}, {"Width", "40"}, {"Height", "40"},
                        {"ImgLeft", "10"}, {"ImgTop", "12"}, {"ImgWidth", "999"}, {"ImgHeight", "999"},
                        {"Image", "portrait.mpc"}, {"Frame", "ring.mpc"}});
  WriteLayout("c.ini", {{"Kind", "Window"}, {"Left", "50"}, {"Top", "0"}, {"Image", "other.mpc"}});
  NkPicture picture;
  NkWindow child;
  ASSERT_EQ(picture.Init("p.ini"), 1);
  ASSERT_EQ(child.Init("c.ini"), 1);
  picture.AddChild(&child);
  LayoutAt(picture);
  EXPECT_EQ(picture.ImgWidth(), 999);  // kept, not used
  DDClear(0);
  picture.Draw();
  EXPECT_EQ(Px(100, 50), Colour(1));   // the frame
  EXPECT_EQ(Px(110, 62), Colour(2));   // the picture's corner
  EXPECT_EQ(Px(109, 62), 0);
  EXPECT_EQ(Px(129, 81), Colour(2));
  EXPECT_EQ(Px(130, 82), 0);
  EXPECT_EQ(Px(150, 50), Colour(3));   // the child

  picture.SetImage("other.mpc");
  DDClear(0);
  picture.Draw();
  EXPECT_EQ(Px(110, 62), Colour(3));
  EXPECT_EQ(ImgLib.Count(ImgLib.Load("portrait.mpc")), 1);  // released: only this load holds it now

  picture.ClearImage();
  EXPECT_EQ(picture.Image(), 0);
  EXPECT_EQ(Drawn([&] { picture.Draw(); }), WvRect{});
  EXPECT_EQ(DebugLogText(), "");
}

}  // namespace
