// Names compared with the demo folder's own fonts (made by mkgame from the
// system's fonts), as every game compares them: the names that mimic
// Alice's and Bobby's read as theirs, names apart but for the case of one
// letter stay two, and a name that holds the chat's separator holds it
// there too.
#include <gtest/gtest.h>

#include <string>

#include "e2e/Headless.h"
#include "engine/DataFile.h"
#include "engine/Files.h"
#include "engine/Gb2312.h"
#include "frontend/PlayerName.h"
#include "media/Font16.h"
#include "media/Fontfx.h"
#include "support/TestSupport.h"

namespace {

TEST(GameFontNames, ReadAsTheGamesFontsShowThem) {
  testsupport::TempDir dir;
  const std::string game = dir.path() + "/game";
  ASSERT_TRUE(e2e::MakeGameFolder(game));
  SetGameRoot(game);
  ASSERT_EQ(DataFile.Open("\\Data\\NetRes.dat"), 1);
  TFont16 dot16;
  TFontfx fx20;
  ASSERT_EQ(dot16.Load(), 1);
  ASSERT_EQ(fx20.LoadFont("libian20.fon"), 1);
  for (const char* look : {"Αlice"_gb, "Аlice"_gb, "A1ice"_gb, "AIice"_gb, "Alice·"_gb, "Ａｌｉｃｅ"_gb})
    EXPECT_TRUE(PlayerNamesLookAlike("Alice", look, &dot16, &fx20)) << look;
  EXPECT_TRUE(PlayerNamesLookAlike("Bobby", "B0bby", &dot16, &fx20));
  // Every letter against the other case of it, in a name.
  for (char c = 'A'; c <= 'Z'; ++c) {
    const std::string upper = std::string("x") + c + "y", lower = std::string("x") + static_cast<char>(c - 'A' + 'a') + "y";
    EXPECT_FALSE(PlayerNamesLookAlike(upper, lower, &dot16, &fx20)) << upper;
  }
  EXPECT_TRUE(PlayerNameHoldsChatSeparator("Alice 说 : gg"_gb, &dot16, &fx20));
  EXPECT_FALSE(PlayerNameHoldsChatSeparator("小说家"_gb, &dot16, &fx20));
  DataFile.Close();
  SetGameRoot("");
}

}  // namespace
