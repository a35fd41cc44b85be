// The demo folder's lobby layouts and skin: every layout of the seven lobby
// screens loads with its images and without a log line, the trees fit the
// screen and keep off the screens' own texts, the rows miss their bars,
// and each tree drawn in use shows its frame, cream captions, a gold row
// and fires that move. With VARLO_LOBBY_SHOTS set to a folder, the drawn
// trees are saved there as pictures.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "e2e/Headless.h"
#include "engine/DataFile.h"
#include "engine/DxDraw.h"
#include "engine/Files.h"
#include "engine/Message.h"
#include "engine/WvDebug.h"
#include "frontend/LobbyTrees.h"
#include "gamedata/BitmapWriter.h"
#include "gamedata/GameTree.h"
#include "gamedata/SpriteFileWriter.h"
#include "gamedata/SpriteFrameWriter.h"
#include "media/Font16.h"
#include "media/ImgLib.h"
#include "media/WavLib.h"
#include "platform/Platform.h"
#include "platform/headless/HeadlessInternal.h"
#include "support/TestSupport.h"
#include "world/Option.h"

namespace {

using lobbytrees::Tree;

// Right and bottom edges lie outside the rectangle, so two that only touch do not overlap: one
// ending at x = 10 and one starting there fail 10 < 10.
bool Overlap(const WvRect& a, const WvRect& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}
// Shared edges count as inside, so a rectangle is inside itself.
bool Inside(const WvRect& inner, const WvRect& outer) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}
std::string Str(const WvRect& r) {
  return "(" + std::to_string(r.left) + ", " + std::to_string(r.top) + ", " + std::to_string(r.right) + ", " +
         std::to_string(r.bottom) + ")";
}

// ListLeft and ListTop are offsets from the list's own corner, so they are added to its Rect to
// give the rows in the same coordinates as the bar's Rect and the pixels read back.
WvRect RowsArea(NkListBox& list) {
  const WvRect& r = list.Rect();
  const int left = r.left + list.ListLeft(), top = r.top + list.ListTop();
  return WvRect{left, top, left + list.ListWidth(), top + list.ListHeight()};
}

class LobbyLayouts : public ::testing::Test {
 protected:
  // The game folder is built once and shared by the whole suite. A failure is only remembered in
  // made_ here, and SetUp then fails each test on it.
  static void SetUpTestSuite() {
    dir_ = new testsupport::TempDir;
    game_ = dir_->path() + "/game";
    made_ = e2e::MakeGameFolder(game_);
    // A stand-in portrait (the screens bring their own).
    gamedata::MpcSpec spriteSet;
    spriteSet.width = 104;
    spriteSet.height = 108;
    spriteSet.palette = {{0, 0, 0}, {90, 150, 200}};
    // Each of the 104 x 108 pixels holds palette index 1, so the portrait is one flat patch of the
    // second colour.
    spriteSet.frames = {gamedata::EncodeSpriteFrame(104, 108, std::vector<int>(104 * 108, 1))};
    portrait_ = dir_->path();
    made_ = made_ && gamedata::WriteFile(dir_->path(), "\\portrait.mpc", gamedata::EncodeMpc(spriteSet));
    // Asked once, as it decides what ExpectedLog lets a tree with a picture write.
    portraitInFolder_ = !e2e::ReadGameFile(game_, "\\mpc\\ui\\Common\\IntroHeader0.mpc").empty();
  }
  static void TearDownTestSuite() { delete dir_; }

  void SetUp() override {
    // A fatal failure in SetUp skips the test's body, but TearDown still runs.
    ASSERT_TRUE(made_);
    SetGameRoot(game_);
    Option = TOption{};
    ASSERT_EQ(DataFile.Open("\\Data\\NetRes.dat"), 1);
    plat::CreateMainWindow("lobby", 640, 480);
    DDSetDisplayConfig(kDDModeFullScreen, 640, 480);
    ASSERT_EQ(DDInit(plat::kFormWindow), 1);
    DDSetClipRect(WvRect{0, 0, 640, 480});
    // The back buffer stays locked for the whole test, so that Px can read it between draws.
    // TearDown unlocks it before the display is released.
    ASSERT_EQ(DDLockBackBuf(), 1);
    // From here time moves only when a test advances clock_, which makes the fires' 100 ms exact.
    plat::SetClock(&clock_);
    clock_.SetTick(5000);
    ASSERT_EQ(Font16.Load(), 1);
    SetDataDir("");
    MessageQueue.Clear();
    // Cleared last, so that nothing logged while setting up is taken for a line of a layout.
    DebugLogClear();
  }
  void TearDown() override {
    // Handle 0 means no image, so the slots start at 1. An image may be held more than once, hence
    // freeing until its count is 0, or it would carry over into the next test.
    for (int h = 1; h < TImgLib::kSlots; ++h) {
      while (ImgLib.Count(h) > 0) ImgLib.Free(h);
    }
    WavLib.UnloadAll();
    MessageQueue.Clear();
    // The platform was given the address of a member of this fixture, so it must let go of it
    // before the fixture is destroyed.
    plat::SetClock(nullptr);
    DDUnlockBackBuf();
    DDRelease();
    plat::headless::ResetDisplay();
    DataFile.Close();
    SetDataDir("");
    SetGameRoot("");
    DebugLogClear();
  }

  // The pitch is in bytes and a pixel takes two, so it is halved: with a pitch of 1280, (3, 240)
  // is entry 240 * 640 + 3 = 153603.
  static std::uint16_t Px(int x, int y) { return DDGetBackBufPtr()[y * (DDGetPitch() / 2) + x]; }
  // The rectangle is cut to the 640 x 480 screen first, so one that reaches past an edge counts
  // only its visible part. The colour must match exactly.
  static int Count(const WvRect& r, std::uint16_t pixel) {
    int n = 0;
    for (int y = std::max(r.top, 0); y < std::min(r.bottom, 480); ++y) {
      for (int x = std::max(r.left, 0); x < std::min(r.right, 640); ++x) n += Px(x, y) == pixel ? 1 : 0;
    }
    return n;
  }
  // Unlike Count this does not cut the rectangle, so it has to lie wholly on the screen. Pixels
  // come row by row, which lets two snapshots of one rectangle be compared directly.
  static std::vector<std::uint16_t> Pixels(const WvRect& r) {
    std::vector<std::uint16_t> out;
    for (int y = r.top; y < r.bottom; ++y) {
      for (int x = r.left; x < r.right; ++x) out.push_back(Px(x, y));
    }
    return out;
  }
  static void Save(const std::string& folder) {
    const char* shots = std::getenv("VARLO_LOBBY_SHOTS");
    if (!shots) return;
    std::vector<gamedata::Rgb> rgb;
    for (int y = 0; y < 480; ++y) {
      for (int x = 0; x < 640; ++x) {
        const std::uint16_t p = Px(x, y);
        // Widens 5-6-5 pixels to 8 bits a channel by shifting, leaving the low bits 0: full white
        // comes out as 248, 252, 248.
        rgb.push_back({static_cast<std::uint8_t>((p >> 11) << 3), static_cast<std::uint8_t>((p >> 5 & 63) << 2),
                       static_cast<std::uint8_t>((p & 31) << 3)});
      }
    }
    const std::string name = folder.substr(folder.rfind('\\') + 1) + ".bmp";
    gamedata::WriteFile(shots, "\\" + name, gamedata::EncodeBmp24(640, 480, rgb));
  }

  // The log of loading a tree: empty, but for the portrait the screens
  // issue brings, while the folder lacks it.
  static std::string ExpectedLog(const Tree& tree) {
    if (portraitInFolder_) return "";
    // Returns at the first picture, so one failed load is expected however many pictures a tree
    // has.
    for (const lobbytrees::WidgetFile& f : tree.screen().widgets) {
      if (f.kind == lobbytrees::Kind::Picture) return "TImgLib::Load(\\mpc\\ui\\Common\\IntroHeader0.mpc) Fail\r\n";
    }
    return "";
  }

  static testsupport::TempDir* dir_;
  static std::string game_, portrait_;
  static bool made_, portraitInFolder_;
  plat::ManualClock clock_;
};

testsupport::TempDir* LobbyLayouts::dir_ = nullptr;
std::string LobbyLayouts::game_, LobbyLayouts::portrait_;
bool LobbyLayouts::made_ = false, LobbyLayouts::portraitInFolder_ = false;

TEST_F(LobbyLayouts, EveryLayoutLoadsWithItsImagesAndWithoutALogLine) {
  // The count also guards the fixed index 5 used for the mode screen below.
  ASSERT_EQ(lobbytrees::Screens().size(), 7u);
  for (const lobbytrees::Screen& screen : lobbytrees::Screens()) {
    SCOPED_TRACE(screen.folder);
    // Constructing the tree does the loading, so the log has to be emptied just before it.
    DebugLogClear();
    Tree tree(screen);
    EXPECT_EQ(DebugLogText(), ExpectedLog(tree));
    for (std::size_t i = 0; i < tree.Count(); ++i) {
      SCOPED_TRACE(tree.File(i).file);
      NkWindow& w = tree.At(i);
      EXPECT_TRUE(tree.Inited(i));
      EXPECT_TRUE(w.IsVisible());
      // A picture's own image is the portrait, which the folder may lack. Its frame image is still
      // required below.
      if (tree.File(i).kind != lobbytrees::Kind::Picture) {
        EXPECT_NE(w.Image(), 0);
      }
      if (auto* p = dynamic_cast<NkPicture*>(&w)) {
        EXPECT_NE(p->FrameImage(), 0);
      }
      if (auto* e = dynamic_cast<NkEdit*>(&w)) {
        EXPECT_NE(e->CaretImage(), 0);
      }
      if (auto* b = dynamic_cast<NkButton*>(&w)) {
        EXPECT_NE(std::string(b->Caption()), "");
      }
      if (auto* image = dynamic_cast<NkImage*>(&w)) {
        // Fires are told from still images by their file names, as in LeftFire.ini: they have
        // eight frames, other images one.
        const bool fire = std::string(tree.File(i).file).find("Fire") != std::string::npos;
        EXPECT_EQ(image->FrameCount(), fire ? 8 : 1);
        if (fire) {
          EXPECT_EQ(image->FrameDelay(), 100);
        }
      }
      // A bar is either a widget of its own or the one inside a list box, and both get the same
      // checks.
      NkScrollBar* bar = dynamic_cast<NkScrollBar*>(&w);
      if (auto* list = dynamic_cast<NkListBox*>(&w)) bar = &list->ScrollBar();
      if (bar) {
        EXPECT_TRUE(bar->IsVisible());
        EXPECT_NE(bar->Image(), 0);
        for (NkButton* b : {&bar->UpBtn(), &bar->DownBtn(), &bar->SlideBtn()}) {
          EXPECT_TRUE(b->IsVisible());
          EXPECT_NE(b->Image(), 0);
        }
        EXPECT_GT(bar->TrackLength(), 0);
      }
    }
  }
  // The captions the lobby screens show.
  const struct {
    const char* folder;
    const char* file;
    std::string caption;
  } captions[] = {
      {"\\ini\\ui\\SelectConnect", "OkBtn.ini", "确定"_gb},    {"\\ini\\ui\\SelectConnect", "BackBtn.ini", "返回"_gb},
      {"\\ini\\ui\\SelectPlayer", "DeleteBtn.ini", "删除"_gb}, {"\\ini\\ui\\SelectSession", "RefreshBtn.ini", "刷新"_gb},
      {"\\ini\\ui\\SessionEnd", "OkBtn.ini", "确定"_gb},
  };
  for (const auto& c : captions) {
    for (const lobbytrees::Screen& screen : lobbytrees::Screens()) {
      if (std::string(screen.folder) != c.folder) continue;
      Tree tree(screen);
      ASSERT_NE(tree.Find<NkButton>(c.file), nullptr);
      EXPECT_EQ(std::string(tree.Find<NkButton>(c.file)->Caption()), c.caption) << c.folder << " " << c.file;
    }
  }
  // The kill limit runs from 15 to 100 in steps of 5 a page.
  Tree mode(lobbytrees::Screens()[5]);
  NkScrollBar* kill = mode.Find<NkScrollBar>("ScrollBar.ini");
  ASSERT_NE(kill, nullptr);
  EXPECT_EQ(kill->Style(), 0);
  EXPECT_EQ(kill->Min(), 0);
  // The bar counts from the lowest limit: position 0 stands for 15, 20 for 35 and 85 for 100.
  EXPECT_EQ(kill->Max(), 85);
  EXPECT_EQ(kill->PageSize(), 5);
  // Style 1 is the upright bar of a list and 0 the lying one of the kill limit, whose slider moves
  // by Left instead of Top.
  EXPECT_EQ(mode.Find<NkListBox>("ModeList.ini")->ScrollBar().Style(), 1);
}

TEST_F(LobbyLayouts, TreesFitTheScreenKeepOffTheTextsAndRowsMissTheirBars) {
  for (const lobbytrees::Screen& screen : lobbytrees::Screens()) {
    SCOPED_TRACE(screen.folder);
    Tree tree(screen);
    tree.Layout();
    const WvRect whole{0, 0, 640, 480};
    EXPECT_EQ(tree.Head().Rect(), whole);
    // Entry 0 is the window that covers the screen. It would overlap every widget and break the
    // border check, so the loop starts after it.
    for (std::size_t i = 1; i < tree.Count(); ++i) {
      NkWindow& w = tree.At(i);
      SCOPED_TRACE(std::string(tree.File(i).file) + " " + Str(w.Rect()));
      // The border is 18 pixels wide on each side: 640 - 18 = 622 and 480 - 18 = 462.
      EXPECT_TRUE(Inside(w.Rect(), WvRect{18, 18, 622, 462})) << "inside the border";
      EXPECT_GT(w.Rect().Width(), 0);
      EXPECT_GT(w.Rect().Height(), 0);
      for (const WvRect& text : screen.texts) EXPECT_FALSE(Overlap(w.Rect(), text)) << "text " << Str(text);
      // Starting at i + 1 compares each pair once and never a widget with itself.
      for (std::size_t j = i + 1; j < tree.Count(); ++j) {
        EXPECT_FALSE(Overlap(w.Rect(), tree.At(j).Rect())) << tree.File(j).file;
      }
      if (auto* list = dynamic_cast<NkListBox*>(&w)) {
        const WvRect rows = RowsArea(*list);
        NkScrollBar& bar = list->ScrollBar();
        EXPECT_TRUE(Inside(rows, list->Rect())) << Str(rows);
        EXPECT_TRUE(Inside(bar.Rect(), list->Rect())) << Str(bar.Rect());
        EXPECT_FALSE(Overlap(rows, bar.Rect())) << Str(rows) << " " << Str(bar.Rect());
        EXPECT_EQ(list->ListHeight() % list->ItemHeight(), 0) << "whole rows";
        // A page of the bar is the number of rows in view: rows of 20 in a height of 160 need a
        // page of 8.
        EXPECT_EQ(bar.PageSize(), list->ListHeight() / list->ItemHeight());
      }
      NkScrollBar* bar = dynamic_cast<NkScrollBar*>(&w);
      if (auto* list = dynamic_cast<NkListBox*>(&w)) bar = &list->ScrollBar();
      if (bar) {
        for (NkButton* b : {&bar->UpBtn(), &bar->DownBtn(), &bar->SlideBtn()}) {
          EXPECT_TRUE(Inside(b->Rect(), bar->Rect())) << Str(b->Rect());
        }
        EXPECT_FALSE(Overlap(bar->UpBtn().Rect(), bar->SlideBtn().Rect()));
        EXPECT_FALSE(Overlap(bar->DownBtn().Rect(), bar->SlideBtn().Rect()));
      }
    }
  }
}

TEST_F(LobbyLayouts, EachTreeInUseShowsItsFrameCaptionsAGoldRowAndLivingFires) {
  const std::uint16_t cream = DDRGB16(254, 242, 196), blue = DDRGB16(64, 64, 255), grey = DDRGB16(128, 128, 128);
  // A magenta the layouts do not draw, so any pixel still holding it after Draw was never painted.
  const std::uint16_t unpainted = DDRGB16(255, 0, 255);
  for (const lobbytrees::Screen& screen : lobbytrees::Screens()) {
    SCOPED_TRACE(screen.folder);
    Tree tree(screen);
    // Dress fills the tree as if in use. The selection, bar positions and edit text checked below
    // are the ones it sets.
    lobbytrees::Dress(tree, portrait_);
    DDClear(unpainted);
    tree.Head().Draw();
    Save(screen.folder);
    EXPECT_EQ(Count(WvRect{0, 0, 640, 480}, unpainted), 0) << "the window covers the screen";
    // Gold border, red lacquer inside it.
    for (const auto& [x, y] : {std::pair{3, 240}, std::pair{320, 3}, std::pair{636, 300}, std::pair{400, 476}}) {
      const std::uint16_t p = Px(x, y);
      const int r = p >> 11 << 3, g = (p >> 5 & 63) << 2, b = (p & 31) << 3;
      EXPECT_TRUE(r > 120 && g > 70 && r > g && g > b) << x << ", " << y << ": " << r << " " << g << " " << b;
    }
    const std::uint16_t lacquer = Px(40, 240);
    // Both channels are widened to 8 bits before comparing: a red of 120 passes with a green of 36
    // (108) but not with 40 (120).
    EXPECT_GT((lacquer >> 11) << 3, 3 * (((lacquer >> 5) & 63) << 2)) << "lacquer red";
    for (NkButton* b : tree.All<NkButton>()) {
      EXPECT_GT(Count(b->Rect(), cream), 30) << b->Caption();
    }
    for (NkListBox* list : tree.All<NkListBox>()) {
      EXPECT_GT(list->TopIndex(), 0) << "the bar moved the rows";
      // The selected row is the second one in view, so its highlight is on the screen to be
      // counted.
      EXPECT_EQ(list->Selected(), list->TopIndex() + 1);
      EXPECT_GT(Count(RowsArea(*list), list->HighlightColour()), 30) << "a gold row";
      EXPECT_GT(Count(RowsArea(*list), grey), 100) << "grey rows";
      // The slider's Top is measured within its bar. At rest it sits right below the up button, so
      // a greater value means it has moved.
      EXPECT_GT(list->ScrollBar().SlideBtn().Top(), list->ScrollBar().UpBtn().Height()) << "the slider moved";
    }
    // Trees without a kill limit bar give null here and skip the check.
    if (NkScrollBar* kill = tree.Find<NkScrollBar>("ScrollBar.ini")) {
      EXPECT_EQ(kill->Position(), 20);
      EXPECT_GT(kill->SlideBtn().Left(), kill->UpBtn().Width());
    }
    for (NkEdit* edit : tree.All<NkEdit>()) {
      EXPECT_EQ(std::string(edit->Text()), "DONDON中文"_gb);
      EXPECT_GT(Count(edit->Rect(), blue), 100) << "blue text";
    }
    for (NkPicture* picture : tree.All<NkPicture>()) EXPECT_NE(picture->Image(), 0);
    // The fires move after their 100 ms, not before.
    std::vector<NkImage*> fires = {tree.Find<NkImage>("LeftFire.ini"), tree.Find<NkImage>("RightFire.ini")};
    std::vector<std::vector<std::uint16_t>> before;
    for (NkImage* fire : fires) before.push_back(Pixels(fire->Rect()));
    clock_.AdvanceMs(60);
    tree.Head().Draw();
    for (std::size_t i = 0; i < fires.size(); ++i) EXPECT_EQ(Pixels(fires[i]->Rect()), before[i]);
    // 60 + 41 = 101 ms since the first draw, just past the frame delay of 100. The clock is not
    // set back between screens, as only the time passed counts.
    clock_.AdvanceMs(41);
    tree.Head().Draw();  // shows the old frame and steps
    tree.Head().Draw();
    for (std::size_t i = 0; i < fires.size(); ++i) EXPECT_NE(Pixels(fires[i]->Rect()), before[i]) << "fire " << i;
  }
}

}  // namespace
