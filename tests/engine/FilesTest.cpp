/*
 * Runs the game's file layer against real temporary folders: building paths, reading, writing
 * through temporaries, copying save slots, keeping old files and refusing links. Names go in as
 * the game spells them, with backslashes, any letter case and GB2312 bytes, and the results are
 * checked on the disk itself, often by comparing snapshots of whole folders. The game root, the
 * data directory, the mount table and the debug log are shared by the whole process. A test
 * therefore sets or clears what it relies on before it calls the file layer, and the mount table
 * is put back after use.
 */
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>

#include "engine/FileRefusal.h"
#include "engine/Files.h"
#include "engine/Gb2312.h"
#include "engine/WvDebug.h"
#include "platform/System.h"
#include "support/TestSupport.h"

namespace {

// The root /g need not exist, since these tests compare only the text of the paths. Both settings
// outlive a test, so TearDown empties them for the next one.
class PathTest : public ::testing::Test {
 protected:
  void SetUp() override { SetGameRoot("/g"); }
  void TearDown() override {
    SetGameRoot("");
    SetDataDir("");
  }
};

TEST_F(PathTest, NamesResolveAgainstGameFolderAndDataDirectory) {
  struct Case {
    const char* dataDir;
    const char* name;
    const char* fullPath;
    const char* packKey;
    const char* dataPath;
  };
  // A name with a leading backslash ignores the data directory; any other name is appended to it.
  // The full path gets the game root in front unless the result starts with a drive or a slash.
  // The pack key is the data path without its first character, in lower case and with forward
  // slashes, so "E:\data\x.ini" gives ":/data/x.ini".
  const Case cases[] = {
      {"\\mpc\\character", "a.mpc", "/g\\mpc\\character\\a.mpc", "mpc/character/a.mpc", "\\mpc\\character\\a.mpc"},
      {"\\mpc\\character\\", "\\font\\ASC12.FNT", "/g\\font\\ASC12.FNT", "font/asc12.fnt", "\\font\\ASC12.FNT"},
      {"\\mpc\\character\\", "D:\\x.avi", "D:\\x.avi", "mpc/character/d:/x.avi", "\\mpc\\character\\D:\\x.avi"},
      {"E:\\data", "x.ini", "E:\\data\\x.ini", ":/data/x.ini", "E:\\data\\x.ini"},
      {"/opt/cd/sound", "a.wav", "/opt/cd/sound\\a.wav", "opt/cd/sound/a.wav", "/opt/cd/sound\\a.wav"},
      {"\\ini\\ui\\goods", "Goods.ini", "/g\\ini\\ui\\goods\\Goods.ini", "ini/ui/goods/goods.ini",
       "\\ini\\ui\\goods\\Goods.ini"},
      {"", "\\Data\\NetRes.dat", "/g\\Data\\NetRes.dat", "data/netres.dat", "\\Data\\NetRes.dat"},
      {"", "top.ini", "/g\\top.ini", "top.ini", "\\top.ini"},
      {"\\sound", "界-拖起.WAV"_gb, "/g\\sound\\界-拖起.WAV"_gb, "sound/界-拖起.wav"_gb, "\\sound\\界-拖起.WAV"_gb},
  };
  for (const Case& c : cases) {
    SetDataDir(c.dataDir);
    EXPECT_EQ(MakeFullPath(c.name), c.fullPath) << c.dataDir << " + " << c.name;
    EXPECT_EQ(MakePackKey(c.name), c.packKey) << c.dataDir << " + " << c.name;
    EXPECT_EQ(MakeDataPath(c.name), c.dataPath) << c.dataDir << " + " << c.name;
  }
}

TEST_F(PathTest, DataDirectoryAlwaysEndsWithOneBackslash) {
  SetDataDir("\\sound");
  const std::string a = GetDataDir();
  SetDataDir("\\sound\\");
  EXPECT_EQ(GetDataDir(), a);
  EXPECT_EQ(a, "\\sound\\");
  // An empty directory becomes a single backslash, so a bare name such as top.ini lands directly
  // below the game root.
  SetDataDir("");
  EXPECT_EQ(GetDataDir(), "\\");
}

TEST_F(PathTest, AppendNameDirTakesNamesOfFourToThirtyOneCharacters) {
  struct Case {
    std::string name;
    std::string appended;
  };
  // The last four characters are cut off and a backslash is added, so ".map" leaves only the
  // backslash. The length limit counts the extension: 27 + 4 = 31 is taken, while 28 + 4 = 32
  // leaves the path as it was.
  const Case cases[] = {
      {"abc.map", "abc\\"},
      {"abc", ""},
      {".map", "\\"},
      {std::string(27, 'm') + ".map", std::string(27, 'm') + "\\"},
      {std::string(28, 'm') + ".map", ""},
  };
  for (const Case& c : cases) {
    std::string out = "\\Net\\Maps\\";
    AppendNameDir(out, c.name);
    EXPECT_EQ(out, "\\Net\\Maps\\" + c.appended) << c.name;
  }
}

TEST(CdRomLookup, FindsTheFirstOpticalFileSystem) {
  struct Case {
    const char* table;
    const char* mount;
  };
  // The first iso9660 or udf line wins. The table writes a space in a mount point as \040, which
  // has to be decoded before the path can be used. Lines without the expected fields are passed
  // over.
  const Case cases[] = {
      {"/dev/sda1 / ext4 rw 0 0\n/dev/sr0 /media/cdrom iso9660 ro 0 0\n/dev/sr1 /media/dvd udf ro 0 0\n",
       "/media/cdrom"},
      {"/dev/sda1 / ext4 rw 0 0\n/dev/sr1 /media/my\\040dvd udf ro 0 0\n", "/media/my dvd"},
      {"/dev/sda1 / ext4 rw 0 0\ntmpfs /tmp tmpfs rw 0 0\n", ""},
      {"", ""},
      {"garbage\n\n", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(plat::FindCdRomMountIn(c.table), c.mount) << c.table;
}

class FileTest : public testsupport::GameFolderTest {};

TEST_F(FileTest, CdPathFollowsTheMountTable) {
  testsupport::TempDir cd;
  cd.Write("video/logo.avi", "avi");
  // The disc is only a temporary folder that a made-up mount table declares to be an iso9660
  // mount, so no drive is needed.
  dir_.Write("mounts", "/dev/sda1 / ext4 rw 0 0\n/dev/sr0 " + cd.path() + " iso9660 ro 0 0\n");
  plat::SetMountTable(dir_.path() + "/mounts");
  SetDataDir("\\video");
  EXPECT_EQ(MakeCdPath("logo.avi"), cd.path() + "\\video\\logo.avi");
  // MakeCdPath keeps the spelling it is given. The match with logo.avi in lower case happens only
  // when FileExists looks at the disk.
  EXPECT_EQ(MakeCdPath("\\video\\LOGO.AVI"), cd.path() + "\\video\\LOGO.AVI");
  EXPECT_EQ(FileExists(MakeCdPath("\\video\\LOGO.AVI")), 1);
  EXPECT_EQ(FileExists(MakeCdPath("\\video\\team.avi")), 0);

  dir_.Write("mounts", "/dev/sda1 / ext4 rw 0 0\n");
  // Without a disc the path is empty, and an empty path must count as not there.
  EXPECT_EQ(MakeCdPath("logo.avi"), "");
  EXPECT_EQ(FileExists(MakeCdPath("logo.avi")), 0);
  // The table is a setting of the process, so later tests would otherwise read a file in a folder
  // that is gone.
  plat::SetMountTable("/proc/mounts");
}

TEST_F(FileTest, ClosedFileDoesNothing) {
  TFile f;
  char buf[4];
  // Transfers report 0 bytes and positions report -1, so a caller can tell a closed file from an
  // empty one, whose size is 0.
  EXPECT_EQ(f.Read(buf, 4), 0u);
  EXPECT_EQ(f.Write(buf, 4), 0u);
  EXPECT_EQ(f.Seek(0, 0), -1);
  EXPECT_EQ(f.Tell(), -1);
  EXPECT_EQ(f.Size(), -1);
  EXPECT_EQ(f.Close(), 0);
  EXPECT_EQ(f.Open("\\missing.txt"), 0);
  EXPECT_FALSE(f.IsOpen());
  dir_.Write("folder/x", "");
  EXPECT_EQ(f.Open("\\folder"), 0);  // a folder is not a file
}

TEST_F(FileTest, ReadSeekAndTell) {
  dir_.Write("data/a.bin", "0123456789");
  SetDataDir("\\data");
  TFile f;
  ASSERT_EQ(f.Open("a.bin"), 1);
  EXPECT_EQ(f.Size(), 10);
  char buf[16] = {};
  EXPECT_EQ(f.Read(buf, 4), 4u);
  EXPECT_EQ(std::string(buf, 4), "0123");
  EXPECT_EQ(f.Tell(), 4);
  // The second argument is the origin, as in fseek: 0 is the start, 1 the current position, 2 the
  // end. Two before the end of 10 bytes is 8, and the next read gets only the 2 bytes left of the
  // 16 asked for.
  EXPECT_EQ(f.Seek(-2, 2), 8);
  EXPECT_EQ(f.Read(buf, 16), 2u);
  EXPECT_EQ(std::string(buf, 2), "89");
  EXPECT_EQ(f.Tell(), 10);
  EXPECT_EQ(f.Seek(-3, 1), 7);
  EXPECT_EQ(f.Seek(-1, 0), -1);  // before the start: refused, position kept
  EXPECT_EQ(f.Tell(), 7);
  // An origin other than 0, 1 or 2 is refused.
  EXPECT_EQ(f.Seek(0, 9), -1);
  EXPECT_EQ(f.Close(), 1);
  EXPECT_EQ(f.Size(), -1);
}

TEST_F(FileTest, NamesAreFoundWithoutRegardToCaseAndInGb2312) {
  dir_.Write("Save/Game/Game.ini", "[Var]");
  dir_.Write("sound/界-拖起.wav", "wave");  // UTF-8 on disk
  std::string raw;
  // This name goes to disk as raw GB2312 bytes while the other one is stored in UTF-8. The lookup
  // has to find both forms from the same kind of game name.
  ASSERT_TRUE(gb::FromUtf8("界-取消.wav", raw));
  dir_.Write("sound/" + std::string("x"), "");
  {
    // A file whose name on disk is the raw GB2312 bytes.
    std::FILE* f = std::fopen((dir_.path() + "/sound/" + raw).c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("raw", f);
    std::fclose(f);
  }
  std::string text;
  EXPECT_TRUE(ReadWholeFile("\\save\\game\\GAME.INI", text));
  EXPECT_EQ(text, "[Var]");
  EXPECT_TRUE(ReadWholeFile("\\SOUND\\界-拖起.WAV"_gb, text));
  EXPECT_EQ(text, "wave");
  EXPECT_TRUE(ReadWholeFile("\\sound\\" + raw, text));
  EXPECT_EQ(text, "raw");
  // FileExists is also true for a folder, unlike TFile::Open, which refuses one.
  EXPECT_EQ(FileExists(MakeFullPath("\\SAVE\\GAME")), 1);
  EXPECT_EQ(FileExists(MakeFullPath("\\save\\other")), 0);
  // An absolute system path is taken as it is.
  EXPECT_TRUE(ReadWholeFile(dir_.path() + "/Save/Game/Game.ini", text));
}

TEST_F(FileTest, WritesGoIntoTheExistingFolderOfAnyCase) {
  dir_.Write("Save/Game/keep.txt", "");
  // The folder is matched to Save/Game whatever the case, while a file that is new keeps the
  // spelling it was given.
  ASSERT_TRUE(WriteWholeFile("\\save\\GAME\\New.ini", "[Init]"));
  EXPECT_EQ(dir_.Read("Save/Game/New.ini"), "[Init]");
  // An existing file of another case is replaced, not joined by a twin.
  ASSERT_TRUE(WriteWholeFile("\\save\\game\\new.INI", "[Two]"));
  EXPECT_EQ(dir_.Read("Save/Game/New.ini"), "[Two]");
  // On a case-sensitive file system a second spelling would be a second file, and later lookups
  // could find either one.
  EXPECT_FALSE(dir_.Exists("Save/Game/new.INI"));
  // A GB2312 name is created in UTF-8.
  ASSERT_TRUE(WriteWholeFile("\\save\\game\\存档.ini"_gb, "x"));
  EXPECT_EQ(dir_.Read("Save/Game/存档.ini"), "x");
  // A missing folder is not created.
  EXPECT_FALSE(WriteWholeFile("\\nowhere\\a.ini", "x"));
  EXPECT_FALSE(dir_.Exists("nowhere"));
}

TEST_F(FileTest, CreateReplacesTheFileOnlyWhenClosed) {
  dir_.Write("a.txt", "old");
  TFile f;
  // Create opens a temporary beside the target, and only Close puts it in place. A reader
  // therefore sees either the old content or all of the new.
  ASSERT_EQ(f.Create("\\a.txt"), 1);
  EXPECT_EQ(f.Write("new content", 11), 11u);
  EXPECT_EQ(f.Tell(), 11);
  EXPECT_EQ(dir_.Read("a.txt"), "old");  // nothing half written is visible
  EXPECT_EQ(f.Close(), 1);
  EXPECT_EQ(dir_.Read("a.txt"), "new content");

  ASSERT_EQ(f.Create("\\a.txt"), 1);
  f.Write("broken", 6);
  // Discard drops the temporary and leaves the target alone. The single entry counted below is
  // a.txt.
  f.Discard();
  EXPECT_EQ(dir_.Read("a.txt"), "new content");
  // No temporary files are left behind.
  int entries = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir_.path())) {
    (void)e;
    ++entries;
  }
  EXPECT_EQ(entries, 1);
}

void SetMtime(const std::string& path, time_t t) {
  utimbuf times{t, t};
  // A failed ASSERT leaves only this helper: the test is marked as failed but carries on with the
  // old time.
  ASSERT_EQ(utime(path.c_str(), &times), 0);
}

TEST_F(FileTest, CopyDirFilesCopiesNewAndChangedFilesOnly) {
  dir_.Write("save/rpg2/new.ini", "new");
  dir_.Write("save/rpg2/changed.ini", "changed");
  dir_.Write("save/rpg2/same.ini", "source");
  dir_.Write("save/rpg2/sub/inner.ini", "inner");
  dir_.Write("save/game/changed.ini", "old");
  dir_.Write("save/game/Same.ini", "target");
  // The two files differ in content and in the case of their names but share one time. That time
  // alone makes the copy skip them, and finding Same.ini for same.ini prevents a twin.
  SetMtime(dir_.path() + "/save/rpg2/same.ini", 1000000);
  SetMtime(dir_.path() + "/save/game/Same.ini", 1000000);
  // The source is newer here, 2000000 against 1000000, so this file is copied.
  SetMtime(dir_.path() + "/save/rpg2/changed.ini", 2000000);
  SetMtime(dir_.path() + "/save/game/changed.ini", 1000000);

  // Slot 2 is the folder save/rpg2, and the copy goes into save/game.
  CopySaveSlot(2);
  EXPECT_EQ(dir_.Read("save/game/new.ini"), "new");
  EXPECT_EQ(dir_.Read("save/game/changed.ini"), "changed");
  EXPECT_EQ(dir_.Read("save/game/Same.ini"), "target");  // same time: left alone
  EXPECT_FALSE(dir_.Exists("save/game/sub"));
  EXPECT_FALSE(dir_.Exists("save/game/same.ini"));

  // The copies carry the source's time, so a second copy changes nothing.
  namespace fs = std::filesystem;
  const fs::path source = dir_.path() + "/save/rpg2/new.ini", target = dir_.path() + "/save/game/new.ini";
  EXPECT_EQ(fs::last_write_time(target), fs::last_write_time(source));
  dir_.Write("save/game/new.ini", "edited");
  // Putting the source's time back on the edited file shows that times are compared and not
  // content: the edit survives the second copy.
  fs::last_write_time(target, fs::last_write_time(source));
  CopySaveSlot(2);
  EXPECT_EQ(dir_.Read("save/game/new.ini"), "edited");
}

TEST_F(FileTest, CopyDirFilesSkipsANameWithABackslash) {
  // On disk "a\b.ini" is one file; to the path layer it names b.ini in a
  // folder a, and folders inside a slot are not copied.
  namespace fs = std::filesystem;
  fs::create_directories(dir_.path() + "/save/rpg4");
  fs::create_directories(dir_.path() + "/save/game");
  { std::ofstream(dir_.path() + "/save/rpg4/a\\b.ini") << "inner"; }
  dir_.Write("save/rpg4/plain.ini", "plain");
  CopySaveSlot(4);
  // The odd name is passed over without stopping the run, so the other files of the slot still
  // arrive.
  EXPECT_EQ(dir_.Read("save/game/plain.ini"), "plain");
  EXPECT_FALSE(fs::exists(dir_.path() + "/save/game/a\\b.ini"));
  EXPECT_FALSE(dir_.Exists("save/game/a"));
}

TEST_F(FileTest, CopyDirFilesWithoutTargetFolderCopiesNothing) {
  dir_.Write("save/rpg3/a.ini", "a");
  CopySaveSlot(3);
  EXPECT_FALSE(dir_.Exists("save/game"));
  CopySaveSlot(9);  // no source either: nothing happens
}

namespace fs = std::filesystem;

// The names that a save of "list.ini" used to take for its temporary in
// this process, in order.
std::vector<std::string> OldTemporaryNames(int n) {
  std::vector<std::string> names;
  // These names hold only the process number and a counter, so they can be worked out in advance:
  // process 4242 would give .list.ini.tmp4242.0, then .list.ini.tmp4242.1.
  for (int i = 0; i < n; ++i) names.push_back(".list.ini.tmp" + std::to_string(getpid()) + "." + std::to_string(i));
  return names;
}

TEST_F(FileTest, ASaveNeverWritesThroughALinkNorIntoAFileThatWasThere) {
  enum class Plant { LinkAtFile, LinkToNowhereAtFile, LinkToFolderAtFile, LinksAtTemporaries, FilesAtTemporaries };
  struct Case {
    const char* what;
    Plant plant;
    bool createNew;  // a file that may not replace one (a screenshot)
    bool saved;      // the save succeeds (else it says why: the name is taken)
  };
  // Create may replace a link at the name, wherever it leads. CreateNew treats even a link to
  // nowhere as a taken name. Things planted at the temporaries must hinder neither of them.
  const Case cases[] = {
      {"a link at the file", Plant::LinkAtFile, false, true},
      {"a link to nowhere at the file", Plant::LinkToNowhereAtFile, false, true},
      {"a link to a folder at the file", Plant::LinkToFolderAtFile, false, true},
      {"links at the temporaries", Plant::LinksAtTemporaries, false, true},
      {"files at the temporaries", Plant::FilesAtTemporaries, false, true},
      {"a new file where a link is", Plant::LinkAtFile, true, false},
      {"a new file where a link to nowhere is", Plant::LinkToNowhereAtFile, true, false},
      {"a new file beside links at the temporaries", Plant::LinksAtTemporaries, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets two folders of its own, so that nothing planted for one case can be found by
    // the next.
    testsupport::TempDir game;
    testsupport::TempDir outside;
    SetGameRoot(game.path());
    DebugLogClear();
    outside.Write("outside.txt", "outside");
    outside.Write("folder/inside.txt", "inside");
    const std::string file = game.path() + "/list.ini";
    switch (c.plant) {
      case Plant::LinkAtFile:
        ASSERT_EQ(symlink((outside.path() + "/outside.txt").c_str(), file.c_str()), 0);
        break;
      case Plant::LinkToNowhereAtFile:
        ASSERT_EQ(symlink((outside.path() + "/none.txt").c_str(), file.c_str()), 0);
        break;
      case Plant::LinkToFolderAtFile:
        ASSERT_EQ(symlink((outside.path() + "/folder").c_str(), file.c_str()), 0);
        break;
      case Plant::LinksAtTemporaries:
        for (const std::string& name : OldTemporaryNames(1024)) {
          ASSERT_EQ(symlink((outside.path() + "/outside.txt").c_str(), (game.path() + "/" + name).c_str()), 0);
        }
        break;
      case Plant::FilesAtTemporaries:
        for (const std::string& name : OldTemporaryNames(1024)) game.Write(name, "planted");
        break;
    }
    // Both snapshots are taken after planting and before the save, so any difference later was
    // made by the save itself.
    const auto before = testsupport::FolderSnapshot(outside.path());
    const auto planted = testsupport::FolderSnapshot(game.path());

    TFile f;
    const int created = c.createNew ? f.CreateNew("\\list.ini") : f.Create("\\list.ini");
    // Opening succeeds even where the name is taken. The clash shows only at Close, which returns
    // 0 and sets WasTaken.
    EXPECT_EQ(created, 1);
    if (created != 1) continue;
    EXPECT_EQ(f.Write("new", 3), 3u);
    EXPECT_EQ(f.Close(), c.saved ? 1 : 0);
    EXPECT_EQ(f.WasTaken(), !c.saved);

    EXPECT_EQ(testsupport::FolderSnapshot(outside.path()), before);
    const std::string log = DebugLogText();
    if (!c.saved) {
      EXPECT_EQ(testsupport::FolderSnapshot(game.path()), planted);  // the link stays, untouched
      continue;
    }
    // symlink_status looks at the name itself. A check that followed links would also report a
    // regular file if the save had gone through the link.
    EXPECT_EQ(fs::symlink_status(file).type(), fs::file_type::regular);
    EXPECT_EQ(game.Read("list.ini"), "new");
    // What was planted beside it is left as it was.
    auto after = testsupport::FolderSnapshot(game.path());
    // The saved file is meant to change, so it is taken out of both snapshots. The rest must be
    // equal, which also exposes a temporary left behind.
    after.erase(file);
    auto others = planted;
    others.erase(file);
    EXPECT_EQ(after, others);
    const bool wasLink = c.plant == Plant::LinkAtFile || c.plant == Plant::LinkToNowhereAtFile ||
                         c.plant == Plant::LinkToFolderAtFile;
    // The two sides are compared for equality, so the log line must appear when a link was
    // replaced and must be absent when none was.
    EXPECT_EQ(log.find(file + " was a symbolic link: the file replaces the link") != std::string::npos, wasLink)
        << log;
  }
}

TEST_F(FileTest, TemporariesAreNewFilesOfNamesNobodyCanForetell) {
  // The watch is non-blocking so that the loop below ends when the queue is empty; a blocking read
  // would wait forever. It must be in place before the first write, as earlier events are not
  // reported.
  const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(watch, 0);
  ASSERT_GE(inotify_add_watch(watch, dir_.path().c_str(), IN_CREATE), 0);
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(WriteWholeFile("\\list.ini", "x"));
  std::vector<std::string> created;
  // The buffer is read as inotify_event records, so it needs their alignment.
  alignas(inotify_event) char buffer[4096];
  for (;;) {
    const ssize_t n = read(watch, buffer, sizeof buffer);
    if (n <= 0) break;
    for (ssize_t at = 0; at < n;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
      if (event->len > 0) created.emplace_back(event->name);
      // Records vary in length: a fixed header, then len bytes of name with padding. Stepping by
      // the header alone would land inside the name.
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
    }
  }
  close(watch);
  std::set<std::string> temporaries;
  // After the process number come 16 hex digits, which take the place of a counter.
  const std::regex pattern("\\.list\\.ini\\.tmp" + std::to_string(getpid()) + "\\.[0-9a-f]{16}");
  for (const std::string& name : created) {
    if (name == "list.ini") continue;
    EXPECT_TRUE(std::regex_match(name, pattern)) << name;
    temporaries.insert(name);
  }
  // A set drops duplicates, so four entries for four writes mean that no name was used twice.
  EXPECT_EQ(temporaries.size(), 4u);  // each write a name of its own
}

TEST_F(FileTest, KeepBesideTakesTheFirstFreeNameAndNeverReplacesOne) {
  testsupport::TempDir outside;
  outside.Write("outside.txt", "outside");
  const auto before = testsupport::FolderSnapshot(outside.path());
  dir_.Write("list.ini", "old");
  dir_.Write("list.ini.kept-1", "earlier");
  const std::string at = dir_.path() + "/list.ini.kept-";
  // Names 1 to 4 are taken by a file, a link, a link to nowhere and a folder. The link to nowhere
  // is the trap: a test that follows links would call name 3 free.
  ASSERT_EQ(symlink((outside.path() + "/outside.txt").c_str(), (at + "2").c_str()), 0);
  ASSERT_EQ(symlink((outside.path() + "/none.txt").c_str(), (at + "3").c_str()), 0);
  fs::create_directory(at + "4");
  KeptCopy kept = KeepBeside("\\list.ini", "kept");
  EXPECT_EQ(kept.path, at + "5");
  EXPECT_EQ(kept.why, "");
  EXPECT_TRUE(kept.made);
  // The old name still holds the file until a write replaces it.
  EXPECT_EQ(dir_.Read("list.ini"), "old");
  EXPECT_EQ(dir_.Read("list.ini.kept-5"), "old");
  // The write puts a new file at the old name, so the kept copy must not change with it.
  ASSERT_TRUE(WriteWholeFile("\\list.ini", "new"));
  EXPECT_EQ(dir_.Read("list.ini.kept-5"), "old");
  EXPECT_EQ(dir_.Read("list.ini.kept-1"), "earlier");
  EXPECT_EQ(fs::read_symlink(at + "2"), outside.path() + "/outside.txt");
  EXPECT_EQ(fs::read_symlink(at + "3"), outside.path() + "/none.txt");
  EXPECT_EQ(testsupport::FolderSnapshot(outside.path()), before);

  // What is no regular file is kept as it is: a FIFO, a link, a folder
  // (which moves).
  std::remove((dir_.path() + "/list.ini").c_str());
  ASSERT_EQ(mkfifo((dir_.path() + "/list.ini").c_str(), 0644), 0);
  // A FIFO cannot be copied by reading it, since the read would wait for a writer; it is kept as a
  // FIFO under the new name.
  EXPECT_EQ(KeepBeside("\\list.ini", "kept").path, at + "6");
  EXPECT_EQ(fs::symlink_status(at + "6").type(), fs::file_type::fifo);
  std::remove((dir_.path() + "/list.ini").c_str());
  ASSERT_EQ(symlink("/dev/zero", (dir_.path() + "/list.ini").c_str()), 0);
  EXPECT_EQ(KeepBeside("\\list.ini", "kept").path, at + "7");
  // The link itself is kept. Reading through it would never end, as /dev/zero has no end of data.
  EXPECT_EQ(fs::read_symlink(at + "7"), "/dev/zero");
  std::remove((dir_.path() + "/list.ini").c_str());
  dir_.Write("list.ini/inside", "in");
  EXPECT_EQ(KeepBeside("\\list.ini", "kept").path, at + "8");
  EXPECT_EQ(dir_.Read("list.ini.kept-8/inside"), "in");
  // A folder is moved, so its old name is free afterwards, unlike that of the regular file above.
  EXPECT_FALSE(fs::exists(dir_.path() + "/list.ini"));
  // Nothing there: nothing kept, and why.
  kept = KeepBeside("\\list.ini", "kept");
  EXPECT_EQ(kept.path, "");
  EXPECT_EQ(kept.why, "it is not there");
  // Every name taken: none is replaced.
  dir_.Write("full.ini", "full");
  // All numbers from 1 to the limit are filled, so the search has to give up with a reason and not
  // go on or overwrite one.
  for (int n = 1; n <= kMaxKeptCopies; ++n) dir_.Write("full.ini.kept-" + std::to_string(n), "");
  kept = KeepBeside("\\full.ini", "kept");
  EXPECT_EQ(kept.path, "");
  EXPECT_EQ(kept.why, "every name for a kept copy is taken");
  EXPECT_EQ(dir_.Read("full.ini.kept-1"), "");
}

// A link planted in place of a folder on the way to a file the game writes
// leads neither a write nor the read of a saved file out of the game
// folder: each is refused and the debug log names the link, whatever the
// letter case of the name; read-only data is still read through it.
TEST_F(FileTest, NoWriteNorReadOfASavedFileFollowsALinkOnItsWay) {
  struct Case {
    const char* name;   // as the game names the file
    const char* link;   // the folder on its way made a link to a copy outside
    const char* file;   // the file's place below the game folder
    bool savedState;    // read as saved state by every reader
  };
  const Case cases[] = {
      {"\\save\\game\\Game.ini", "save", "save/game/Game.ini", true},
      {"\\save\\game\\Game.ini", "save/game", "save/game/Game.ini", true},
      {"\\Save\\GAME\\game.ini", "save/game", "save/game/Game.ini", true},
      {"\\save\\rpg1\\npc.ini", "save/rpg1", "save/rpg1/npc.ini", true},
      {"\\snap\\snap.bmp", "snap", "snap/snap.bmp", false},
      {"\\Net\\Player\\PlayerInfo.ini", "Net", "Net/Player/PlayerInfo.ini", false},
      {"\\Net\\Player\\PlayerInfo.ini", "Net/Player", "Net/Player/PlayerInfo.ini", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " with " + c.link + " a link");
    testsupport::TempDir game;
    testsupport::TempDir outside;
    SetGameRoot(game.path());
    DebugLogClear();
    // The file is written first and its folder then copied out, so the link leads to a real file.
    // A call that followed it would succeed, and the test would notice.
    game.Write(c.file, "planted");
    // The folder's copy outside, and the link in its place.
    fs::copy(game.path() + "/" + c.link, outside.path() + "/copy", fs::copy_options::recursive);
    fs::remove_all(game.path() + "/" + c.link);
    ASSERT_EQ(symlink((outside.path() + "/copy").c_str(), (game.path() + "/" + c.link).c_str()), 0);
    const auto before = testsupport::FolderSnapshot(outside.path());

    TFile f;
    EXPECT_EQ(f.Create(c.name), 0);
    EXPECT_EQ(f.CreateNew(c.name), 0);
    EXPECT_FALSE(WriteWholeFile(c.name, "new"));
    const KeptCopy kept = KeepBeside(c.name, "kept");
    EXPECT_EQ(kept.path, "");
    // The reason names the folder as it is spelled on disk, so "\Save\GAME\game.ini" still reports
    // save/game. The log line checked further down quotes the name as the game gave it.
    const std::string why = "the folder \"" + game.path() + "/" + c.link + "\" on its way is a symbolic link";
    EXPECT_EQ(kept.why, why);
    std::string refused;
    EXPECT_EQ(f.OpenSaved(c.name, &refused), 0);
    EXPECT_EQ(refused, why);
    // The saved state is read so by every reader; other files, read-only
    // data, are read through links as ever.
    EXPECT_EQ(f.Open(c.name), c.savedState ? 0 : 1);
    f.Close();
    EXPECT_EQ(testsupport::FolderSnapshot(outside.path()), before);
    EXPECT_NE(DebugLogText().find("File \"" + std::string(c.name) + "\" refused: " + why + "\r\n"), std::string::npos)
        << DebugLogText();
  }
  // A name that climbs out of the game folder is refused the same way.
  testsupport::TempDir game;
  // The game root is set one level down, at inside. From save, two steps up lead to the outer
  // temporary folder, so an escaping write would land where the test can look for it.
  game.Write("inside/save/keep", "");
  SetGameRoot(game.path() + "/inside");
  EXPECT_FALSE(WriteWholeFile("\\save\\..\\..\\out.ini", "x"));
  EXPECT_FALSE(fs::exists(game.path() + "/out.ini"));
  EXPECT_NE(DebugLogText().find("refused: its path leaves the game folder"), std::string::npos) << DebugLogText();
}

// A link at the very name of a file the game reads back (to a file outside
// the game folder, or to one beside it) is not read through either: the
// file is refused, named once, and what the link names is left as it was.
TEST_F(FileTest, AFileTheGameReadsBackIsNotReadThroughALinkAtItsName) {
  const std::pair<const char*, const char*> cases[] = {
      {"\\save\\game\\Game.ini", "save/game/Game.ini"},
      {"\\Net\\Player\\PlayerInfo.ini", "Net/Player/PlayerInfo.ini"},
  };
  for (const auto& [name, file] : cases) {
    for (const bool beside : {false, true}) {
      SCOPED_TRACE(std::string(name) + (beside ? " linked beside" : " linked outside"));
      testsupport::TempDir game;
      testsupport::TempDir outside;
      SetGameRoot(game.path());
      DebugLogClear();
      outside.Write("target.ini", "[Init]\r\nCount=1\r\n");
      game.Write(std::string(file) + ".other", "[Init]\r\nCount=2\r\n");
      // A target beside the file lies within the game folder, yet it is refused too: what counts
      // is that the name is a link, not where it leads.
      const std::string target = beside ? game.path() + "/" + file + ".other" : outside.path() + "/target.ini";
      ASSERT_EQ(symlink(target.c_str(), (game.path() + "/" + file).c_str()), 0);
      TFile f;
      std::string why;
      EXPECT_EQ(f.OpenSaved(name, &why), 0);
      EXPECT_EQ(why, "it is a symbolic link");
      f.Close();
      const std::string line = "File \"" + std::string(name) + "\" refused: it is a symbolic link\r\n";
      EXPECT_NE(DebugLogText().find(line), std::string::npos) << DebugLogText();
      // A save replaces the link itself.
      ASSERT_TRUE(WriteWholeFile(name, "new"));
      // The name must now be a file of its own. Had the save gone through the link, one of the two
      // targets checked next would hold "new".
      EXPECT_EQ(fs::symlink_status(game.path() + "/" + file).type(), fs::file_type::regular);
      EXPECT_EQ(outside.Read("target.ini"), "[Init]\r\nCount=1\r\n");
      EXPECT_EQ(game.Read(std::string(file) + ".other"), "[Init]\r\nCount=2\r\n");
    }
  }
}

TEST_F(FileTest, DiskRefusalNamesWhatStandsInPlaceOfAFile) {
  dir_.Write("plain.ini", "x");
  ASSERT_EQ(mkfifo((dir_.path() + "/fifo.ini").c_str(), 0644), 0);
  dir_.Write("folder.ini/inside", "x");
  ASSERT_EQ(symlink("/dev/null", (dir_.path() + "/device.ini").c_str()), 0);
  ASSERT_EQ(symlink((dir_.path() + "/none").c_str(), (dir_.path() + "/nowhere.ini").c_str()), 0);
  ASSERT_EQ(symlink((dir_.path() + "/loop.ini").c_str(), (dir_.path() + "/loop.ini").c_str()), 0);
  // An empty reason stands for no refusal, and a missing file is among those. Links are followed
  // to judge what they lead to, so the one to /dev/null counts as a device. A link to itself can
  // never be resolved and gets a reason apart from a link to nothing.
  const std::pair<const char*, std::string> cases[] = {
      {"\\missing.ini", ""},
      {"\\plain.ini", ""},
      {"\\fifo.ini", "a FIFO, not a regular file"},
      {"\\folder.ini", "a directory, not a regular file"},
      {"\\device.ini", "a device, not a regular file"},
      {"\\nowhere.ini", "a link to nothing"},
      {"\\loop.ini", "cannot be looked at"},
  };
  for (const auto& [name, why] : cases) {
    const char* refusal = DiskRefusal(name);
    // DiskRefusal returns a null pointer when it has no objection, and that must become an empty
    // string before it can be compared.
    EXPECT_EQ(refusal ? refusal : "", why) << name;
  }
}

}  // namespace
