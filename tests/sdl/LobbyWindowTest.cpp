// The seven lobby trees of a demo game folder, dressed as in use, drawn in
// a real SDL window: what the window shows is the back buffer, pixel for
// pixel. Run by the smoke test under Xvfb with the folder it made:
// test_sdl_lobby GAME_FOLDER.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/DataFile.h"
#include "engine/DxDraw.h"
#include "engine/Files.h"
#include "engine/WvDebug.h"
#include "frontend/LobbyTrees.h"
#include "media/Font16.h"
#include "media/ImgLib.h"
#include "platform/Platform.h"
#include "platform/sdl/SdlInternal.h"

namespace {

std::string g_game;

void Settle() {
  for (int i = 0; i < 10; ++i) {
    SDL_PumpEvents();
    SDL_Delay(10);
  }
}

TEST(SdlLobby, EveryLobbyTreeShowsInTheWindowAsInTheBackBuffer) {
  ASSERT_FALSE(g_game.empty()) << "usage: test_sdl_lobby GAME_FOLDER";
  SetGameRoot(g_game);
  ASSERT_EQ(DataFile.Open("\\Data\\NetRes.dat"), 1);
  ASSERT_TRUE(plat::CreateMainWindow("lobby", 640, 480));
  plat::ShowMainWindow(false);
  DDSetDisplayConfig(kDDModeWindow, 640, 480);
  ASSERT_EQ(DDInit(plat::kFormWindow), 1) << DebugLogText();
  ASSERT_EQ(Font16.Load(), 1);
  SetDataDir("");
  Settle();
  for (const lobbytrees::Screen& screen : lobbytrees::Screens()) {
    SCOPED_TRACE(screen.folder);
    lobbytrees::Tree tree(screen);
    for (std::size_t i = 0; i < tree.Count(); ++i) EXPECT_TRUE(tree.Inited(i)) << tree.File(i).file;
    lobbytrees::Dress(tree, "");  // no stand-in portrait: the picture shows what the folder has
    DDSetClipRect(WvRect{0, 0, 640, 480});
    const std::uint16_t unpainted = DDRGB16(255, 0, 255);
    DDClear(unpainted);
    ASSERT_EQ(DDLockBackBuf(), 1);
    tree.Head().Draw();
    const std::vector<std::uint16_t> back(DDGetBackBufPtr(), DDGetBackBufPtr() + 640 * 480);
    DDUnlockBackBuf();
    DDFlip();
    Settle();
    std::vector<std::uint8_t> rgb;
    int w = 0, h = 0;
    ASSERT_TRUE(plat::sdl::ReadShownFrame(rgb, w, h));
    ASSERT_EQ(w, 640);
    ASSERT_EQ(h, 480);
    int wrong = 0, lit = 0;
    for (int y = 0; y < 480; ++y) {
      for (int x = 0; x < 640; ++x) {
        const std::uint8_t* p = &rgb[(static_cast<std::size_t>(y) * 640 + x) * 3];
        const std::uint16_t want = back[static_cast<std::size_t>(y) * 640 + x];
        if (p[0] >> 3 != want >> 11 || p[1] >> 2 != (want >> 5 & 63) || p[2] >> 3 != (want & 31)) ++wrong;
        if (want != unpainted) ++lit;
      }
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(lit, 640 * 480) << "the window image covers the screen";
  }
  for (int h = 1; h < TImgLib::kSlots; ++h) {
    while (ImgLib.Count(h) > 0) ImgLib.Free(h);
  }
  DDRelease();
  plat::DestroyMainWindow();
  DataFile.Close();
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (argc > 1) g_game = argv[1];
  return RUN_ALL_TESTS();
}
