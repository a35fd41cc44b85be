// The demo game folder's resource pack, and start-up with a damaged one.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "e2e/Headless.h"
#include "e2e/Lobby.h"
#include "engine/DataFile.h"
#include "engine/Files.h"
#include "engine/PackFile.h"
#include "gamedata/PackWriter.h"
#include "gamedata/WavWriter.h"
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

void PutLe32At(std::string& s, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>(v >> (8 * i) & 0xFF);
}

// A pack's directory entry, as it stands in the pack.
struct Entry {
  std::uint32_t hash, offset, size;
};

std::vector<Entry> Directory(const std::string& pack) {
  std::vector<Entry> entries;
  const std::size_t count = static_cast<unsigned char>(pack[2]) | static_cast<unsigned char>(pack[3]) << 8;
  for (std::size_t i = 0; i < count; ++i) {
    entries.push_back({Le32At(pack, 4 + 12 * i), Le32At(pack, 8 + 12 * i), Le32At(pack, 12 + 12 * i)});
  }
  return entries;
}

// The pack with another directory before the same data: the entries'
// offsets, which point into the old pack, move by the directory's growth.
std::string WithDirectory(const std::string& pack, const std::vector<Entry>& entries) {
  const std::size_t old = Directory(pack).size();
  const auto moved = static_cast<std::uint32_t>(12 * entries.size() - 12 * old);
  std::string out = "WV";
  out += static_cast<char>(entries.size() & 0xFF);
  out += static_cast<char>(entries.size() >> 8);
  for (const Entry& e : entries) {
    std::string field(12, '\0');
    PutLe32At(field, 0, e.hash);
    PutLe32At(field, 4, e.offset + moved);
    PutLe32At(field, 8, e.size);
    out += field;
  }
  return out + pack.substr(4 + 12 * old);
}

// The directory index of a name in the demo copy's pack, -1 when it holds none.
int IndexOf(const std::string& game, const std::string& name) {
  SetGameRoot(game);
  SetDataDir("");
  TDataFile pack;
  const int index = pack.Open("\\Data\\NetRes.dat") ? pack.FindIndex(name) : -1;
  pack.Close();
  SetGameRoot("");
  return index;
}

// Puts other bytes, of the same length, in place of a packed file's, packed
// as the writer packs them into the room its data took; false when they do
// not fit there.
bool ReplacePackedFile(const std::string& game, std::string& bytes, const std::string& name, const std::string& content) {
  const int index = IndexOf(game, name);
  if (index < 0) return false;
  const Entry e = Directory(bytes)[static_cast<std::size_t>(index)];
  if (content.size() != e.size) return false;
  const std::uint32_t blocks = (e.size + 65535) / 65536;
  std::size_t room = 2 * std::size_t{blocks};
  for (std::uint32_t k = 0; k < blocks; ++k) {
    const std::uint32_t stored = (bytes[e.offset + 2 * k] & 0xFFu) | (bytes[e.offset + 2 * k + 1] & 0xFFu) << 8;
    room += stored ? stored : std::min<std::uint32_t>(65536, e.size - 65536 * k);
  }
  std::string table, data;
  for (std::size_t at = 0; at < content.size(); at += 65536) {
    const std::string block = content.substr(at, 65536);
    const std::string packed = gamedata::CompressBlock(block);
    table += static_cast<char>(packed.size() & 0xFF);
    table += static_cast<char>(packed.size() >> 8);
    data += packed.empty() ? block : packed;
  }
  if (table.size() + data.size() > room) return false;
  bytes.replace(e.offset, table.size() + data.size(), table + data);
  return true;
}

// The peak memory of the demo folder's start to the logo, the measure of
// what a start may take.
long NormalStartPeakKb() {
  testsupport::TempDir dir;
  const std::string game = dir.path() + "/game";
  if (!e2e::MakeGameFolder(game)) return 0;
  e2e::Process p = e2e::StartGame(game, "0 instance e2e-normal-start\n5 quit\n");
  return e2e::WaitFor(p, 30000) == 0 ? p.peakKb : 0;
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
// and in the debug log, status 1, and the debug log written, its memory a
// small part of what the damage claims (a few times a normal start's at
// most). A directory whose entries share bytes is damaged, and so is a file
// the start needs that unpacks but that its reader refuses. The script never
// quits: the game has to end by itself.
TEST(DemoPack, APackWhoseStartFilesCannotBeReadEndsTheStartAsDamaged) {
  struct Damage {
    const char* what;
    std::function<bool(const std::string& game, std::string& pack)> damage;
    std::string said;  // what the damage is called: "is damaged (" SAID ")"
    bool title;        // found once the title has read its own files
  };
  const std::string font = "the packed file \\font\\";
  // Where the demo's 16-dot font lies, and the file after it in the pack.
  const std::vector<Entry> demo = Directory(PackBytes(e2e::DemoFolder()));
  const int hzk = IndexOf(e2e::DemoFolder(), "\\font\\HZK16.FNT");
  ASSERT_GE(hzk, 0);
  int afterHzk = -1;
  for (std::size_t i = 0; i < demo.size(); ++i) {
    if (demo[i].size > 0 && demo[i].offset > demo[hzk].offset &&
        (afterHzk < 0 || demo[i].offset < demo[afterHzk].offset)) {
      afterHzk = static_cast<int>(i);
    }
  }
  ASSERT_GE(afterHzk, 0) << "the 16-dot font is the pack's last file";
  const auto overlap = [&](int a, int b) {
    return "its directory's entries overlap: entries " + std::to_string(std::min(a, b) + 1) + " and " +
           std::to_string(std::max(a, b) + 1) + " of its " + std::to_string(demo.size()) + " share bytes";
  };
  const long normalKb = NormalStartPeakKb();
  ASSERT_GT(normalKb, 0);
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
      {"every entry pointing at one file's data",
       [](const std::string&, std::string& b) {
         std::vector<Entry> entries = Directory(b);
         for (Entry& e : entries) e.offset = entries[0].offset, e.size = entries[0].size;
         return b = WithDirectory(b, entries), true;
       },
       overlap(0, 1), false},
      // Its block table made to fit the pack: 65536 blocks of a byte each.
      {"the 16-dot font claiming 4 GB",
       [&](const std::string&, std::string& b) {
         PutLe32At(b, 12 + 12 * hzk, 0xFFFFFFFFu);
         const std::uint32_t at = Directory(b)[static_cast<std::size_t>(hzk)].offset;
         if (at + 3 * 65536 > b.size()) return false;
         for (std::uint32_t k = 0; k < 65536; ++k) b[at + 2 * k] = 1, b[at + 2 * k + 1] = 0;
         return true;
       },
       overlap(hzk, afterHzk), false},
      {"the title picture's bytes, packed whole, no BMP",
       [](const std::string& g, std::string& b) {
         const std::string name = "\\mpc\\ui\\title\\title.bmp";
         const std::string bmp = e2e::ReadGameFile(g, name);
         return !bmp.empty() && ReplacePackedFile(g, b, name, "XX" + std::string(bmp.size() - 2, '\0'));
       },
       "the packed file \\mpc\\ui\\title\\title.bmp: not a BMP (no \"BM\" at its start)", true},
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
    const int status = e2e::WaitFor(p, 30000);
    EXPECT_EQ(status, 1);
    if (status != 1) continue;
    EXPECT_LT(p.peakKb, 3 * normalKb) << "a normal start takes " << normalKb << " KB";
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

// A pack with the demo's sounds and no font, in a folder without fonts,
// cannot start the game: it is damaged, and says so.
TEST(DemoPack, APackWithoutAFontInAFolderWithoutOneEndsTheStartAsDamaged) {
  testsupport::TempDir dir;
  const std::string game = dir.path() + "/game";
  // The title's and the lobby's click, and a sound of the pack's own.
  const std::string click = "\\sound\\\xbd\xe7-\xc8\xa1\xcf\xfb.wav";
  const std::vector<gamedata::PackEntry> entries = {
      {click, e2e::ReadGameFile(e2e::DemoFolder(), click)},
      {"\\sound\\tone.wav", gamedata::WaveBytes({}, gamedata::PcmBytes(std::vector<float>(2205, 0.25f), 16))},
  };
  ASSERT_FALSE(entries[0].bytes.empty());
  std::string pack, error;
  ASSERT_TRUE(gamedata::BuildPack(entries, pack, error)) << error;
  std::filesystem::create_directories(game + "/Data");
  PutPack(game, pack);
  const std::string trace = dir.path() + "/trace.txt";
  e2e::Process p = e2e::StartGame(game, "0 instance e2e-soundpack\n0 trace " + trace + "\n");
  ASSERT_EQ(e2e::WaitFor(p, 30000), 1);
  const std::string err = e2e::ReadFile(p.stderrPath);
  EXPECT_TRUE(e2e::Has(err, "varlo2net: the resource pack (Data/NetRes.dat) of the game folder " + game +
                                " is damaged (none of the fonts can be read from it or from the folder)"))
      << err;
  EXPECT_FALSE(e2e::Has(e2e::ReadFile(trace), " state ")) << e2e::ReadFile(trace);
}

// Two names may hash alike (only one of them is found): a directory that
// holds two equal hashes is in order, and the game starts on it.
TEST(DemoPack, TwoEqualHashesInTheDirectoryStillStart) {
  testsupport::TempDir dir;
  const std::string game = dir.path() + "/game";
  ASSERT_TRUE(e2e::MakeGameFolder(game));
  std::string bytes = PackBytes(game);
  std::vector<Entry> entries = Directory(bytes);
  ASSERT_GT(entries[0].hash, 0u);
  // Two files of no bytes hashed 0, first in the directory, at its end.
  const auto end = static_cast<std::uint32_t>(bytes.size());
  entries.insert(entries.begin(), 2, Entry{0, end, 0});
  PutPack(game, WithDirectory(bytes, entries));
  const std::string trace = dir.path() + "/trace.txt";
  ASSERT_EQ(e2e::RunGame(game, "0 instance e2e-equal-hashes\n0 trace " + trace + "\n5 quit\n"), 0)
      << e2e::ReadFile(game + "/.e2e-stderr.txt");
  EXPECT_TRUE(e2e::Has(e2e::ReadFile(trace), "0 state 3\n")) << e2e::ReadFile(trace);
  EXPECT_FALSE(e2e::Has(e2e::ReadFile(game + "/debug.txt"), "NetRes.dat")) << e2e::ReadFile(game + "/debug.txt");
}

// What stands on disk in place of a file the pack holds (a FIFO, a folder)
// is named and passed over for the pack's file: the pack is not damaged by
// it, even where the start reads the name twice (the option panel's two
// sliders share one knob's layout).
TEST(DemoPack, AFileOnDiskInPlaceOfAPackedOneIsNoDamageOfThePack) {
  const std::string knob = "\\ini\\ui\\option\\Knob.ini";
  ASSERT_GE(IndexOf(e2e::DemoFolder(), knob), 0);
  struct InPlace {
    const char* what;
    bool fifo;
    const char* said;
  };
  for (const InPlace& in : {InPlace{"a FIFO", true, "a FIFO, not a regular file"},
                            InPlace{"a folder", false, "a directory, not a regular file"}}) {
    SCOPED_TRACE(in.what);
    testsupport::TempDir dir;
    const std::string game = dir.path() + "/game";
    ASSERT_TRUE(e2e::MakeGameFolder(game));
    const std::string path = game + "/ini/ui/option/Knob.ini";
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    if (in.fifo) ASSERT_EQ(mkfifo(path.c_str(), 0644), 0);
    else ASSERT_TRUE(std::filesystem::create_directory(path));
    const std::string trace = dir.path() + "/trace.txt";
    ASSERT_EQ(e2e::RunGame(game, "0 instance e2e-disk-in-place\n0 trace " + trace + "\n5 quit\n"), 0)
        << e2e::ReadFile(game + "/.e2e-stderr.txt");
    EXPECT_TRUE(e2e::Has(e2e::ReadFile(trace), "0 state 3\n")) << e2e::ReadFile(trace);
    const std::string log = e2e::ReadFile(game + "/debug.txt");
    EXPECT_TRUE(LogHas(game, "File \"" + knob + "\" refused: " + in.said)) << log;
    EXPECT_FALSE(e2e::Has(log, "NetRes.dat")) << log;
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
