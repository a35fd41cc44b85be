// The demo game folder's resource pack, and start-up with a damaged one.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "e2e/Headless.h"
#include "engine/DataFile.h"
#include "engine/Files.h"
#include "engine/PackFile.h"
#include "support/TestSupport.h"

namespace {

bool LogHas(const std::string& game, const std::string& line) {
  for (const std::string& l : e2e::Lines(e2e::ReadFile(game + "/debug.txt"))) {
    if (l == line) return true;
  }
  return false;
}

TEST(DemoPack, HoldsThePackedFoldersAloneAndOpensAtStartUp) {
  testsupport::TempDir dir;
  const std::string game = dir.path() + "/game";
  ASSERT_TRUE(e2e::MakeGameFolder(game));

  // No loose copy is left to shadow the pack.
  for (const char* folder : {"font", "ini", "mpc", "sound"}) {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(game + "/" + folder)) {
      EXPECT_FALSE(entry.is_regular_file()) << entry.path();
    }
  }
  SetGameRoot(game);
  TDataFile pack;
  ASSERT_TRUE(pack.Open("\\Data\\NetRes.dat"));
  for (int i = 0; i < pack.Count(); ++i) {
    TPackFile f;
    ASSERT_TRUE(f.OpenEntry(&pack, i)) << i;
    std::string bytes(static_cast<std::size_t>(f.Size()), '\0');
    EXPECT_EQ(f.Read(bytes.data(), static_cast<std::uint32_t>(bytes.size())), bytes.size()) << i;
  }
  pack.Close();
  SetGameRoot("");

  ASSERT_EQ(e2e::RunGame(game, "0 instance e2e-pack\n5 quit\n"), 0);
  EXPECT_FALSE(LogHas(game, "Can't Open Data File : Varlo2.dat")) << e2e::ReadFile(game + "/debug.txt");
}

TEST(DemoPack, ADamagedPackIsLoggedAndLeftUnused) {
  const std::string packs[] = {std::string("WV\xff\xff", 4) + std::string(100, '\x7f'), "MZ\x01\x00",
                               std::string("WV\x01\x00", 4) + std::string(12, '\xff')};
  for (const std::string& bytes : packs) {
    testsupport::TempDir game;
    ASSERT_TRUE(e2e::MakeBareGameFolder(game.path()));
    game.Write("\\Data\\NetRes.dat", bytes);
    ASSERT_EQ(e2e::RunGame(game.path(), "0 instance e2e-badpack\n5 quit\n"), 0);
    const bool opens = bytes.size() == 16;  // a whole directory, whose one entry is damaged
    EXPECT_EQ(LogHas(game.path(), "Can't Open Data File : Varlo2.dat"), !opens);
  }
}

}  // namespace
