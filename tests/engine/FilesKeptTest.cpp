// A file kept beside itself (KeepBeside) is a copy of its own, on any file
// system: what is later written into the file at the old name never
// reaches it, a name that is taken is never replaced, and where the file
// system makes neither a hard link nor a rename that does not replace (an
// exFAT image through FUSE) the copy is made all the same.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/Files.h"
#include "support/InPlace.h"
#include "support/Mounts.h"
#include "support/TestSupport.h"

namespace {

namespace fs = std::filesystem;

class KeptFileTest : public testsupport::GameFolderTest {
 protected:
  std::string At(const std::string& name) const { return dir_.path() + "/" + name; }
  ino_t Inode(const std::string& name) const {
    struct stat st {};
    return ::lstat(At(name).c_str(), &st) == 0 ? st.st_ino : 0;
  }
};

// Names in the folder other than the ones given: temporaries left behind.
std::vector<std::string> Others(const std::string& folder, const std::vector<std::string>& known) {
  std::vector<std::string> out;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename();
    if (std::find(known.begin(), known.end(), name) == known.end()) out.push_back(name);
  }
  return out;
}

TEST_F(KeptFileTest, ARegularFileIsKeptAsACopyOfItsOwnFoundAgainByItsBytes) {
  dir_.Write("list.ini", "old");
  // A copy made while the name stays in use: a file of its own.
  KeptCopy kept = KeepBeside("\\list.ini", "kept", KeepWay::WhileInUse);
  EXPECT_EQ(kept.path, At("list.ini.kept-1"));
  EXPECT_TRUE(kept.made);
  EXPECT_NE(Inode("list.ini.kept-1"), Inode("list.ini"));
  ASSERT_TRUE(testsupport::WriteInPlace(At("list.ini"), testsupport::InPlace::Append, " and more"));
  EXPECT_EQ(dir_.Read("list.ini.kept-1"), "old");
  // Kept again: the copy that holds the same bytes is found, none is made.
  dir_.Write("list.ini", "old");
  kept = KeepBeside("\\list.ini", "kept", KeepWay::WhileInUse);
  EXPECT_EQ(kept.path, At("list.ini.kept-1"));
  EXPECT_FALSE(kept.made);
  // The bytes given are what is copied (what was read of it).
  kept = KeepBeside("\\list.ini", "kept", KeepWay::WhileInUse, std::string_view("as read"));
  EXPECT_EQ(kept.path, At("list.ini.kept-2"));
  EXPECT_EQ(dir_.Read("list.ini.kept-2"), "as read");
  // A second name of the file itself is no copy, nor is a link to a file
  // of the same bytes: both are passed over and left as they are.
  dir_.Write("list.ini", "third");
  ASSERT_EQ(::link(At("list.ini").c_str(), At("list.ini.kept-3").c_str()), 0);
  dir_.Write("same.txt", "third");
  ASSERT_EQ(::symlink(At("same.txt").c_str(), At("list.ini.kept-4").c_str()), 0);
  kept = KeepBeside("\\list.ini", "kept");
  EXPECT_EQ(kept.path, At("list.ini.kept-5"));
  EXPECT_TRUE(kept.made);
  EXPECT_EQ(Inode("list.ini.kept-3"), Inode("list.ini"));
  EXPECT_EQ(fs::read_symlink(At("list.ini.kept-4")), At("same.txt"));
  EXPECT_NE(Inode("list.ini.kept-5"), Inode("list.ini"));
  EXPECT_EQ(dir_.Read("list.ini.kept-5"), "third");
  EXPECT_EQ(Others(dir_.path(), {"list.ini", "same.txt", "list.ini.kept-1", "list.ini.kept-2", "list.ini.kept-3",
                                 "list.ini.kept-4", "list.ini.kept-5"}),
            std::vector<std::string>{});
  // What holds no bytes is not copied: a FIFO gets a second name while in
  // use, a folder only when it is about to be replaced (it moves).
  fs::remove(At("list.ini"));
  fs::create_directory(At("list.ini"));
  kept = KeepBeside("\\list.ini", "kept", KeepWay::WhileInUse);
  EXPECT_EQ(kept.path, "");
  EXPECT_TRUE(kept.later);
  EXPECT_TRUE(fs::is_directory(At("list.ini")));
  fs::remove(At("list.ini"));
  ASSERT_EQ(::mkfifo(At("list.ini").c_str(), 0644), 0);
  kept = KeepBeside("\\list.ini", "kept", KeepWay::WhileInUse);
  EXPECT_EQ(kept.path, At("list.ini.kept-6"));
  EXPECT_EQ(Inode("list.ini.kept-6"), Inode("list.ini"));
}

// A copy that does not fit the file system is no copy: nothing of it, nor
// its temporary, is left, and the reason is given.
TEST_F(KeptFileTest, ACopyThatDoesNotFitLeavesNothing) {
  const std::string folder = dir_.path() + "/full";
  fs::create_directory(folder);
  const testsupport::Isolated run = testsupport::InMountNamespace([&]() -> std::string {
    if (std::string problem = testsupport::MountTmpfs(folder, 16 << 10); !problem.empty()) return problem;
    dir_.Write("full/list.ini", std::string(4096, 'l'));
    testsupport::FillFileSystem(folder);
    const KeptCopy kept = KeepBeside("\\full\\list.ini", "kept", KeepWay::WhileInUse);
    if (!kept.path.empty() || kept.why != "No space left on device") return "kept: " + kept.path + " (" + kept.why + ")";
    const std::vector<std::string> left = Others(folder, {"list.ini", "filler"});
    if (!left.empty()) return "left behind: " + left.front();
    return {};
  });
  if (run.skipped) GTEST_SKIP() << run.message;
  EXPECT_TRUE(run.passed) << run.message;
}

// A game folder on exFAT through FUSE: no hard link (EPERM), no rename that
// does not replace (EINVAL). A copy is made there all the same, at the
// first free name and never over a taken one, and the whole-file writes
// that replace a file still work, and so does a new file that never
// replaces one.
TEST_F(KeptFileTest, OnAFileSystemWithoutHardLinksTheCopyIsMadeAllTheSame) {
  const std::string folder = dir_.path() + "/exfat";
  fs::create_directory(folder);
  const testsupport::Isolated run = testsupport::InMountNamespace([&]() -> std::string {
    if (std::string problem = testsupport::MountExfat(dir_.path() + "/image", folder, 16 << 20); !problem.empty()) {
      return problem;
    }
    dir_.Write("exfat/list.ini", "old");
    dir_.Write("exfat/list.ini.kept-1", "taken");
    // The case itself: neither way works here.
    if (::link((folder + "/list.ini").c_str(), (folder + "/probe").c_str()) == 0 || errno != EPERM) {
      return "a hard link works on exFAT here";
    }
    KeptCopy kept = KeepBeside("\\exfat\\list.ini", "kept", KeepWay::WhileInUse);
    if (kept.path != folder + "/list.ini.kept-2" || !kept.made) return "while in use: " + kept.path + " (" + kept.why + ")";
    if (dir_.Read("exfat/list.ini.kept-1") != "taken") return "a taken name was replaced";
    if (!testsupport::WriteInPlace(folder + "/list.ini", testsupport::InPlace::Append, " and more") || dir_.Read("exfat/list.ini.kept-2") != "old") {
      return "the copy changed with the list";
    }
    kept = KeepBeside("\\exfat\\list.ini", "kept");
    if (kept.path != folder + "/list.ini.kept-3" || dir_.Read("exfat/list.ini.kept-3") != "old and more") {
      return "before replacing: " + kept.path + " (" + kept.why + ")";
    }
    kept = KeepBeside("\\exfat\\list.ini", "kept");
    if (kept.path != folder + "/list.ini.kept-3" || kept.made) return "found again: " + kept.path;
    if (!WriteWholeFile("\\exfat\\list.ini", "new") || dir_.Read("exfat/list.ini") != "new") return "no write";
    // A new file that never replaces one (a screenshot) is made there too,
    // and a taken name is still never replaced.
    for (const char* content : {"first", "second"}) {
      TFile shot;
      if (shot.CreateNew("\\exfat\\shot.bmp") != 1) return "no new file made";
      shot.Write(content, static_cast<std::uint32_t>(std::strlen(content)));
      const bool first = std::strcmp(content, "first") == 0;
      if (shot.Close() != (first ? 1 : 0) || shot.WasTaken() == first) return std::string("new file: ") + content;
    }
    if (dir_.Read("exfat/shot.bmp") != "first") return "the new file holds " + dir_.Read("exfat/shot.bmp");
    const std::vector<std::string> left =
        Others(folder, {"list.ini", "list.ini.kept-1", "list.ini.kept-2", "list.ini.kept-3", "shot.bmp"});
    if (!left.empty()) return "left behind: " + left.front();
    // A folder at the name: a move would keep it, and there is none here.
    fs::create_directory(folder + "/dir.ini");
    kept = KeepBeside("\\exfat\\dir.ini", "kept");
    if (!kept.path.empty() || kept.why != "Invalid argument") return "a folder: " + kept.path + " (" + kept.why + ")";
    return {};
  });
  if (run.skipped) GTEST_SKIP() << run.message;
  EXPECT_TRUE(run.passed) << run.message;
}

}  // namespace
