// The demo game folder's resource pack, and start-up with a damaged one.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "e2e/Headless.h"
#include "e2e/Lobby.h"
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

// The bytes of the demo copy's pack, to damage and put back.
std::string PackBytes(const std::string& game) { return e2e::ReadFile(game + "/Data/NetRes.dat"); }

void PutPack(const std::string& game, const std::string& bytes) {
  std::ofstream(game + "/Data/NetRes.dat", std::ios::binary | std::ios::trunc) << bytes;
}

std::uint32_t Le32At(const std::string& s, std::size_t at) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(s[at + i]);
  return v;
}

// Overwrites the start of the first LZO block of a packed file with 0xFF
// (bits flipped in packed data); false when the pack does not hold the name
// or stores it uncompressed.
bool DamagePackedFile(const std::string& game, std::string& bytes, const std::string& name) {
  SetGameRoot(game);
  SetDataDir("");
  TDataFile pack;
  std::uint32_t offset = 0, size = 0;
  const bool found = pack.Open("\\Data\\NetRes.dat") && pack.Find(name, offset, size);
  pack.Close();
  SetGameRoot("");
  if (!found) return false;
  const std::uint32_t blocks = (size + 65535) / 65536;
  std::size_t at = offset + 2 * std::size_t{blocks};
  for (std::uint32_t k = 0; k < blocks; ++k) {
    const std::uint32_t stored = (bytes[offset + 2 * k] & 0xFFu) | (bytes[offset + 2 * k + 1] & 0xFFu) << 8;
    if (stored != 0) {
      for (std::size_t i = at; i < at + std::min<std::uint32_t>(stored, 40); ++i) bytes[i] = '\xFF';
      return true;
    }
    at += std::min<std::uint32_t>(65536, size - 65536 * k);
  }
  return false;
}

// A pack that is there but whose files the start-up needs cannot be read
// ends the start: called damaged on standard error (with what was wrong)
// and in the debug log, status 1, and the debug log written. The script
// never quits: the game has to end by itself.
TEST(DemoPack, APackWhoseStartFilesCannotBeReadEndsTheStartAsDamaged) {
  struct Damage {
    const char* what;
    std::function<bool(const std::string& game, std::string& pack)> damage;
    std::string said;  // what the damage is called: "is damaged (" SAID ")"
    bool title;        // found once the title has read its own files
  };
  const std::string font = "the packed file \\font\\";
  const Damage damages[] = {
      {"cut to its first 100,000 bytes (its directory still opens)",
       [](const std::string&, std::string& b) { return b.size() > 100000 && (b.resize(100000), true); },
       font + "ASC12.FNT: its entry in the resource pack reaches past the pack's end", false},
      {"an entry count of 0",
       [](const std::string&, std::string& b) { return b[2] = 0, b[3] = 0, true; }, "its directory lists no files",
       false},
      {"an entry count of 0xFFFF",
       [](const std::string&, std::string& b) { return b[2] = '\xFF', b[3] = '\xFF', true; },
       "its directory is out of order", false},
      {"bits flipped in a hash of its directory",
       [](const std::string&, std::string& b) { return b[4 + 3] = '\xFF', b[4 + 2] = '\xFF', true; },
       "its directory is out of order", false},
      {"bits flipped in a font's packed data",
       [](const std::string& g, std::string& b) { return DamagePackedFile(g, b, "\\font\\HZK16.FNT"); },
       font + "HZK16.FNT: block 1 of its ", false},
      {"bits flipped in the title picture's packed data",
       [](const std::string& g, std::string& b) { return DamagePackedFile(g, b, "\\mpc\\ui\\title\\title.bmp"); },
       "the packed file \\mpc\\ui\\title\\title.bmp: block 1 of its ", true},
  };
  for (const Damage& d : damages) {
    SCOPED_TRACE(d.what);
    testsupport::TempDir dir;
    const std::string game = dir.path() + "/game";
    ASSERT_TRUE(e2e::MakeGameFolder(game));
    std::string bytes = PackBytes(game);
    ASSERT_TRUE(d.damage(game, bytes));
    PutPack(game, bytes);
    const std::string trace = dir.path() + "/trace.txt";
    e2e::Process p = e2e::StartGame(game, "0 instance e2e-damaged-pack\n0 trace " + trace + "\n");
    ASSERT_EQ(e2e::WaitFor(p, 30000), 1);
    const std::string err = e2e::ReadFile(p.stderrPath);
    EXPECT_TRUE(e2e::Has(err, "varlo2net: the resource pack (Data/NetRes.dat) of the game folder " + game +
                                  " is damaged (" + d.said))
        << err;
    const std::string log = e2e::ReadFile(game + "/debug.txt");
    EXPECT_TRUE(e2e::Has(log, "File \"\\Data\\NetRes.dat\" refused: " + d.said)) << log;
    // No frame ran; the title was entered only when its own files told.
    const std::string states = e2e::ReadFile(trace);
    EXPECT_EQ(e2e::Has(states, "0 state 2\n"), d.title) << states;
    EXPECT_FALSE(e2e::Has(states, " state 3\n")) << states;
    EXPECT_TRUE(e2e::Has(states, " window destroyed\n")) << states;
  }
}

// A packed file read later, in the game, that turns out damaged names
// itself (the file, not a block) in the debug log; the game goes on.
TEST(DemoPack, ADamagedFileReadInTheGameNamesItself) {
  testsupport::TempDir dir;
  const std::string game = dir.path() + "/game";
  ASSERT_TRUE(e2e::MakeGameFolder(game));
  // The arena's first tile, read once the map loads.
  const std::string map = e2e::ReadFile(game + "/Net/Maps/arena/arena.map");
  ASSERT_GT(map.size(), 128u + 64u * 2);
  const bool shortTable = static_cast<std::int32_t>(Le32At(map, 84)) > 0;
  const std::size_t entry = 128 + (shortTable ? 32 : 64);
  const std::string tile = map.substr(entry, map.find('\0', entry) - entry);
  ASSERT_FALSE(tile.empty());
  const std::string name = "\\mpc\\map\\arena\\" + tile;
  std::string bytes = PackBytes(game);
  ASSERT_TRUE(DamagePackedFile(game, bytes, name)) << name;
  PutPack(game, bytes);
  const std::string trace = dir.path() + "/trace.txt";
  ASSERT_EQ(e2e::RunGame(game,
                         "0 instance e2e-damaged-tile\n0 trace " + trace + "\n0 deadline 4000\n" + e2e::EnterGame(game) +
                             "30 quit\n",
                         60000),
            0);
  EXPECT_TRUE(e2e::Has(e2e::ReadFile(trace), " state 1\n")) << e2e::ReadFile(trace);
  const std::string log = e2e::ReadFile(game + "/debug.txt");
  EXPECT_TRUE(e2e::Has(log, "File \"" + name + "\" damaged: block 1 of its 1 in the resource pack does not unpack; "
                            "read up to it\r\n"))
      << log;
  EXPECT_FALSE(e2e::Has(log, "ReadBlock(")) << log;
}

}  // namespace
