// Names and paths, the plain disk file and the copy of a save slot.
//
// A name is relative to the current data directory, a path below the game
// folder when it starts with "\", or taken as it is when its second
// character is a colon or it starts with "/" (a path of the system). Names
// use "\" like the data files do; the disk layer turns them into system
// paths, finds every component without regard to letter case and maps
// GB2312 names to the UTF-8 names on disk (raw bytes are accepted too).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Stores the current directory as the game folder and returns it.
std::string GetGameRoot();
// The game folder as stored (tests set one of their own).
const std::string& GameRoot();
void SetGameRoot(std::string_view folder);

void SetDataDir(std::string_view directory);
const std::string& GetDataDir();

std::string MakeFullPath(std::string_view name);
std::string MakeDataPath(std::string_view name);
std::string MakePackKey(std::string_view name);
void AppendNameDir(std::string& out, std::string_view name);
std::string MakeCdPath(std::string_view name);
int FileExists(std::string_view path);

// The system path of a full path made above. For a write the last component
// may be missing; its folders must exist. Empty when nothing matches.
std::string ResolveDiskPath(std::string_view fullPath, bool forWrite = false);

// Files the game writes stay inside the game folder: below it, every folder
// on the way to such a file is opened from the one before without
// following a symbolic link, so a link planted in place of a folder
// ("\save\game" made a link to a folder elsewhere) is refused, and the
// debug log names it (FileRefusal.h). The game folder itself may be
// reached through links, and read-only data is read through them as ever.
class TFile {
 public:
  TFile() = default;
  ~TFile();
  TFile(const TFile&) = delete;
  TFile& operator=(const TFile&) = delete;

  // The saved state under "\save" is read as OpenSaved reads.
  int Open(std::string_view name);
  // Opens a file the game writes and reads back (the saved state, the
  // character list) the way it is written: no link is followed on the way
  // from the game folder, nor at the file's own name, so nothing outside it
  // is read as the game's own file. `why` tells what refused a file that is
  // there (a link on the way or at its name), empty when it is just not
  // there or not a regular file.
  int OpenSaved(std::string_view name, std::string* why = nullptr);
  // The new content goes to a temporary file beside the target, which
  // replaces the target only when Close succeeds, so a crash never leaves
  // half a file. The temporary is a new file of an unpredictable name
  // (never a file or a link that was there), made and renamed inside the
  // target's folder as it was walked to; a target that is a symbolic link
  // is replaced itself, said in the debug log, and what it named is left
  // alone.
  int Create(std::string_view name);
  // As Create, but Close links the finished file in only when no file of
  // that name exists, and never replaces one; WasTaken then tells whether
  // the name was taken meanwhile.
  int CreateNew(std::string_view name);
  bool WasTaken() const { return taken_; }
  // Why the last Open or OpenSaved did not open a file that is there (a
  // FIFO, a folder, a link a saved file is not read through, a path that
  // leaves the game folder: FileRefusal.h); null when nothing is there by
  // the name, or the file opened. Found out by the open itself: nothing is
  // looked at again, nor opened that a refused link points at.
  const char* Refusal() const { return refusal_; }
  int Close();
  // Closes a file opened by Create without replacing the target.
  void Discard();
  std::uint32_t Read(void* buffer, std::uint32_t count);
  std::uint32_t Write(const void* buffer, std::uint32_t count);
  std::int64_t Seek(std::int64_t offset, int origin);
  std::int64_t Tell() const;
  std::int64_t Size() const;
  bool IsOpen() const { return fd_ >= 0; }

 private:
  // Takes a descriptor opened for reading when it is a regular file.
  int TakeForReading(int fd);

  int fd_ = -1;
  int folder_ = -1;  // the target's folder while writing
  std::uint32_t size_ = 0;
  std::uint32_t pos_ = 0;
  bool writing_ = false;
  bool noReplace_ = false;
  bool taken_ = false;
  const char* refusal_ = nullptr;  // a text that lasts for the run
  std::string tempName_;
  std::string targetName_;
  std::string targetPath_;  // for the debug log
};

// True when the name is a symbolic link on disk; the line a write that
// replaced one writes into the debug log.
bool IsLinkAt(std::string_view name);
void LogLinkReplaced(const std::string& path);

// Keeps what stands at a name beside it, as NAME.TAG-N with the first N
// from 1 that is free (a name that is taken, by a link too, is never
// replaced), before a write replaces it or while the name stays in use. A
// regular file is kept as a copy of its bytes, a file of its own that
// nothing later written into the file at the name changes: `bytes` when
// given (what was read of it), else read now (up to 16 MB). The copy is
// written and synced under a temporary name and linked in, or renamed
// there without replacing; on a file system that does neither (exFAT
// through FUSE, some network shares) the free name itself is created
// exclusively and written. A NAME.TAG-N met on the way that holds the same
// bytes in another file is its copy, and none is made again. What has no
// bytes to copy (a link, a FIFO, a device) gets a second name, where the
// system allows one, and one that already is it is its copy; a folder, or
// a regular file that cannot be read, gets a second name or is moved
// before a write replaces it, and while the name stays in use is not kept
// yet (`later`). The walk to the name is a write's (TFile): a link on the
// way refuses it.
inline constexpr int kMaxKeptCopies = 1000;
enum class KeepWay { BeforeReplacing, WhileInUse };
struct KeptCopy {
  std::string path;    // the copy's system path, empty when none
  std::string why;     // why there is none
  bool made = false;   // made now, not found kept already
  bool later = false;  // WhileInUse: only the write that replaces the name can keep it
};
KeptCopy KeepBeside(std::string_view name, std::string_view tag, KeepWay way = KeepWay::BeforeReplacing,
                    std::optional<std::string_view> bytes = std::nullopt);

// Reads a whole file through TFile; false when it cannot be opened or read.
bool ReadWholeFile(std::string_view name, std::string& out);
// Writes a whole file through TFile (temporary file and rename).
bool WriteWholeFile(std::string_view name, std::string_view data);

void CopySaveSlot(int n);
void CopyDirFiles(std::string_view sourceFolder, std::string_view targetFolder);
