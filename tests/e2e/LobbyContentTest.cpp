// The demo folder's lobby content as the screens use it: a name of 31 bytes
// stands on one row of every list and on one line of the session details,
// the pinyin box of the creation screen covers no widget, and the four
// portraits load without a log line at the size of the portrait's window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/Headless.h"
#include "engine/DataFile.h"
#include "engine/DxDraw.h"
#include "engine/Files.h"
#include "engine/Gb2312.h"
#include "engine/WvDebug.h"
#include "frontend/CreatePlayer.h"
#include "frontend/LobbyTrees.h"
#include "frontend/NkListBox.h"
#include "frontend/NkPicture.h"
#include "frontend/SelectPlayer.h"
#include "media/ImgLib.h"
#include "media/TextLayout.h"
#include "platform/Platform.h"
#include "platform/headless/HeadlessInternal.h"

namespace {

using lobbytrees::Tree;

// The lines a text takes in a text area of the given width, laid out as the
// 16-dot font does (8 pixels a byte, 16 a GB2312 character).
int Lines16(const std::string& text, int width) {
  int lines = 0, last = -1;
  const auto note = [&](int y) {
    if (y != last) ++lines, last = y;
  };
  LayoutText(
      0, 0, text.c_str(), width, 20,
      [&](int, int y, std::uint8_t) {
        note(y);
        return 8;
      },
      [&](int, int y, std::uint8_t, std::uint8_t) {
        note(y);
        return 16;
      });
  return lines;
}

const std::vector<std::string>& LongNames() {
  const std::string chinese = "一二三四五六七八九十一二三四五"_gb;
  static const std::vector<std::string> names = {std::string(31, 'W'), chinese + "W", "W" + chinese};
  return names;
}

class LobbyContent : public ::testing::Test {
 protected:
  void SetUp() override {
    SetGameRoot(e2e::DemoFolder());
    ASSERT_EQ(DataFile.Open("\\Data\\NetRes.dat"), 1);
    plat::CreateMainWindow("content", 640, 480);
    DDSetDisplayConfig(kDDModeFullScreen, 640, 480);
    ASSERT_EQ(DDInit(plat::kFormWindow), 1);
    DebugLogClear();
  }
  void TearDown() override {
    for (int h = 1; h < TImgLib::kSlots; ++h) {
      while (ImgLib.Count(h) > 0) ImgLib.Free(h);
    }
    DDRelease();
    plat::headless::ResetDisplay();
    DataFile.Close();
    SetDataDir("");
    SetGameRoot("");
    DebugLogClear();
  }
};

TEST_F(LobbyContent, ALongNameStandsOnOneRowOfEveryListAndOneLineOfTheDetails) {
  for (const std::string& name : LongNames()) ASSERT_EQ(name.size(), 31u);
  int lists = 0;
  for (const lobbytrees::Screen& screen : lobbytrees::Screens()) {
    SCOPED_TRACE(screen.folder);
    Tree tree(screen);
    for (NkListBox* list : tree.All<NkListBox>()) {
      ++lists;
      for (const std::string& name : LongNames()) EXPECT_EQ(Lines16(name, list->ListWidth()), 1) << list->Name();
    }
    if (NkWindow* info = tree.Find<NkWindow>("SessionInfo.ini")) {
      // Inside the frame, 20 pixels in on every side.
      for (const std::string& name : LongNames()) EXPECT_EQ(Lines16(name, info->Width() - 40), 1);
      EXPECT_EQ(Lines16("最大可杀人数 :"_gb, info->Width() - 40), 1);
    }
  }
  EXPECT_EQ(lists, 6);
}

TEST_F(LobbyContent, ThePinyinBoxOfTheCreationScreenFitsTheFrameAndCoversNoWidget) {
  const int h = ImgLib.Load("\\mpc\\ui\\Common\\ChineseInput.mpc");
  ASSERT_GT(h, 0);
  ASSERT_NE(ImgLib.Set(h), nullptr);
  const int width = ImgLib.Set(h)->Header().width, height = ImgLib.Set(h)->Header().height;
  const WvRect box{TWvCreatePlayer::kPinYinX, TWvCreatePlayer::kPinYinY, TWvCreatePlayer::kPinYinX + width,
                   TWvCreatePlayer::kPinYinY + height};
  EXPECT_LE(box.right, 640) << "the box ends inside the frame";
  EXPECT_LE(box.bottom, 480);
  // Its rows (composed text, letters, candidates from 30 in) hold ten
  // candidates of one character: labels of two bytes, ten pixels a byte.
  EXPECT_GE(width, 30 + 10 * (2 * 8 + 2 * 10));
  for (const lobbytrees::Screen& screen : lobbytrees::Screens()) {
    if (std::string(screen.folder) != "\\ini\\ui\\CreatePlayer") continue;
    Tree tree(screen);
    tree.Layout();
    for (std::size_t i = 3; i < tree.Count(); ++i) {
      const WvRect& r = tree.At(i).Rect();
      EXPECT_FALSE(r.left < box.right && box.left < r.right && r.top < box.bottom && box.top < r.bottom)
          << tree.File(i).file;
    }
  }
}

TEST_F(LobbyContent, ThePortraitsLoadAtTheSizeOfThePortraitsWindow) {
  std::vector<NkPicture*> pictures;
  std::vector<std::unique_ptr<Tree>> trees;
  for (const lobbytrees::Screen& screen : lobbytrees::Screens()) {
    trees.push_back(std::make_unique<Tree>(screen));
    for (NkPicture* p : trees.back()->All<NkPicture>()) pictures.push_back(p);
  }
  ASSERT_EQ(pictures.size(), 2u);
  for (int type = 0; type < 4; ++type) {
    // The files of the four classes, as the character screens name them.
    const std::string name = "\\mpc\\ui\\Common\\IntroHeader" + std::to_string(type) + ".mpc";
    const int h = ImgLib.Load(name);
    ASSERT_GT(h, 0) << name;
    ASSERT_NE(ImgLib.Set(h), nullptr);
    for (NkPicture* p : pictures) {
      EXPECT_EQ(ImgLib.Set(h)->Header().width, p->ImgWidth()) << name;
      EXPECT_EQ(ImgLib.Set(h)->Header().height, p->ImgHeight()) << name;
    }
    // Drawn whole: every frame decodes.
    ASSERT_EQ(DDLockBackBuf(), 1);
    ImgLib.Draw(h, 0, 0, 0);
    DDUnlockBackBuf();
    ImgLib.Free(h);
  }
  EXPECT_EQ(DebugLogText(), "");
}

}  // namespace
