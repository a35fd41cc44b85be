#include "engine/Files.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/FileRefusal.h"
#include "engine/Gb2312.h"
#include "engine/WvDebug.h"
#include "platform/System.h"

namespace {

std::string g_gameRoot;
std::string g_dataDir;

bool StartsWithBackslash(std::string_view s) { return !s.empty() && s[0] == '\\'; }
bool IsDrivePath(std::string_view s) { return s.size() >= 2 && s[1] == ':'; }
bool IsSystemPath(std::string_view s) { return !s.empty() && s[0] == '/'; }
bool EndsWithSeparator(std::string_view s) { return !s.empty() && (s.back() == '\\' || s.back() == '/'); }

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  }
  return true;
}

bool Exists(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0;
}

bool IsDirectory(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsLink(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

// The folder and the last component of a system path.
void SplitPath(const std::string& path, std::string& folder, std::string& base) {
  const std::size_t slash = path.rfind('/');
  folder = slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
  base = slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string InFolder(const std::string& folder, const std::string& name) {
  return (folder == "/" ? "" : folder) + "/" + name;
}

// A descriptor that closes itself.
class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  ~Fd() { Reset(); }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int Get() const { return fd_; }
  int Release() { return std::exchange(fd_, -1); }
  void Reset(int fd = -1) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }

 private:
  int fd_;
};

bool ExistsAt(int folder, const std::string& name) {
  struct stat st {};
  return fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
}

bool IsLinkIn(int folder, const std::string& name) {
  struct stat st {};
  return fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode);
}

// A listing of an open folder, of its own: the folder's descriptor stays
// where it is. Null when it cannot be listed.
DIR* ListFolder(int folder) {
  const int listed = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listed < 0) return nullptr;
  DIR* dir = fdopendir(listed);
  if (!dir) ::close(listed);
  return dir;
}

// A name in a folder given by its path ("" the current one).
std::string PathIn(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  return InFolder(folder, name);
}

// A folder to look in: an open one (the walk of a write), or one by its
// path, whose names are looked at where they stand and which is opened only
// to be listed.
struct Folder {
  int fd = -1;
  const std::string* path = nullptr;
  bool Has(const std::string& name) const { return fd >= 0 ? ExistsAt(fd, name) : Exists(PathIn(*path, name)); }
  DIR* List() const { return fd >= 0 ? ListFolder(fd) : opendir(path->empty() ? "." : path->c_str()); }
};

// Finds one component in a folder: exact raw bytes, then its UTF-8 form,
// then either of them without regard to case. When several entries differ
// only in case, the smallest name wins so that the choice does not depend
// on the order of the folder listing. `rawMissing` tells that the raw name
// is already known not to be there.
bool FindComponentIn(const Folder& folder, const std::string& raw, const std::string& utf8, std::string& found,
                     bool rawMissing = false) {
  if (!rawMissing && folder.Has(raw)) {
    found = raw;
    return true;
  }
  if (!utf8.empty() && utf8 != raw && folder.Has(utf8)) {
    found = utf8;
    return true;
  }
  DIR* dir = folder.List();
  if (!dir) return false;
  bool any = false;
  while (dirent* entry = readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    if (EqualsIgnoreCase(name, raw) || (!utf8.empty() && EqualsIgnoreCase(name, utf8))) {
      if (!any || name < found) found = std::string(name);
      any = true;
    }
  }
  closedir(dir);
  return any;
}

bool FindComponentAt(int folder, const std::string& raw, const std::string& utf8, std::string& found) {
  return FindComponentIn(Folder{folder, nullptr}, raw, utf8, found);
}

bool FindComponent(const std::string& folder, const std::string& raw, const std::string& utf8, std::string& found,
                   bool rawMissing = false) {
  return FindComponentIn(Folder{-1, &folder}, raw, utf8, found, rawMissing);
}

std::string Utf8Form(const std::string& raw) {
  std::string utf8;
  if (!gb::ToUtf8(raw, utf8)) utf8.clear();
  return utf8;
}

std::string ToSystemSeparators(std::string_view path) {
  std::string out(path);
  for (char& c : out) {
    if (c == '\\') c = '/';
  }
  return out;
}

// 64 bits the system draws, so that nobody can plant a link or a file at the
// name of a temporary before it is made.
std::string RandomSuffix() {
  std::uint64_t bits = 0;
  if (getrandom(&bits, sizeof bits, 0) != static_cast<ssize_t>(sizeof bits)) {
    std::random_device device;
    bits = (static_cast<std::uint64_t>(device()) << 32) ^ device();
  }
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(bits));
  return text;
}

// A write goes to ".NAME.tmpPID.RANDOM" beside its file and is renamed over
// it at the end; a process killed on the way leaves its temporary behind.
// Those of processes that no longer run are removed before the next write
// of the same file.
void RemoveStaleTemporaries(int folder, const std::string& base) {
  const std::string prefix = "." + base + ".tmp";
  DIR* dir = ListFolder(folder);
  if (!dir) return;
  std::vector<std::string> stale;
  while (dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name.compare(0, prefix.size(), prefix) != 0) continue;
    const std::size_t dot = name.find('.', prefix.size());
    if (dot == std::string::npos || dot == prefix.size()) continue;
    const std::string digits = name.substr(prefix.size(), dot - prefix.size());
    if (digits.find_first_not_of("0123456789") != std::string::npos || digits.size() > 9) continue;
    const auto pid = static_cast<pid_t>(std::stol(digits));
    if (pid != getpid() && pid > 0 && kill(pid, 0) != 0 && errno == ESRCH) stale.push_back(name);
  }
  closedir(dir);
  for (const std::string& name : stale) ::unlinkat(folder, name.c_str(), 0);
}

// A new file of its own beside `base`, for a write that is renamed or
// linked into place when it is done: never one that was there, never
// through a link. -1 when none can be made.
int NewTemporary(int folder, const std::string& base, std::string& temp) {
  const std::string prefix = "." + base + ".tmp" + std::to_string(getpid()) + ".";
  int fd = -1;
  for (int attempt = 0; attempt < 8 && fd < 0; ++attempt) {
    temp = prefix + RandomSuffix();
    fd = ::openat(folder, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0 && errno != EEXIST) break;
  }
  return fd;
}

// The game folder as a path of the system, without a separator at its end.
std::string SystemRoot() {
  std::string root = ToSystemSeparators(g_gameRoot);
  while (root.size() > 1 && root.back() == '/') root.pop_back();
  return root;
}

// The components of a system path from `start` on.
void SplitParts(const std::string& path, std::size_t start, std::vector<std::string>& parts) {
  while (start < path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    if (end > start) parts.push_back(path.substr(start, end - start));
    start = end + 1;
  }
}

// The components of a full path below the game folder; false for a path
// elsewhere (a drive's or the system's), which is taken as it is.
bool PartsBelowGameFolder(std::string_view fullPath, std::vector<std::string>& parts) {
  parts.clear();
  const std::string root = SystemRoot();
  const std::string path = ToSystemSeparators(fullPath);
  if (root.empty() || path.compare(0, root.size(), root) != 0) return false;
  if (root != "/" && path.size() > root.size() && path[root.size()] != '/') return false;
  SplitParts(path, root.size(), parts);
  return true;
}

// Names from data become paths here, and none may lead out of the game
// folder: a path that climbs (a ".." in it), a drive's, or one of the
// system outside the game folder (but for the CD-ROM's mount, where the
// music and the videos may be) is refused before anything is looked at.
constexpr const char* kLeavesGameFolder = "its path leaves the game folder";

bool Climbs(std::string_view path) {
  for (std::size_t start = 0; start <= path.size();) {
    std::size_t end = path.find_first_of("\\/", start);
    if (end == std::string_view::npos) end = path.size();
    if (path.substr(start, end - start) == "..") return true;
    start = end + 1;
  }
  return false;
}

// `below`: the path lies below the game folder (PartsBelowGameFolder).
bool LeavesGameFolder(std::string_view fullPath, bool below) {
  if (Climbs(fullPath)) return true;
  if (g_gameRoot.empty() || below) return false;
  if (IsDrivePath(fullPath)) return true;
  const std::string path = ToSystemSeparators(fullPath);
  if (!IsSystemPath(path)) return false;
  std::string mount = ToSystemSeparators(plat::FindCdRomMount());
  while (mount.size() > 1 && mount.back() == '/') mount.pop_back();
  const bool onCd = !mount.empty() && path.compare(0, mount.size(), mount) == 0 &&
                    (mount == "/" || path.size() == mount.size() || path[mount.size()] == '/');
  return !onCd;
}

// Says once that a path was refused for leaving the game folder, by the
// name the game gave it (below the game folder, in the game's own form).
void SayLeaves(std::string_view fullPath) {
  std::string_view name = fullPath;
  const std::string& root = g_gameRoot;
  if (!root.empty() && name.size() > root.size() && name.substr(0, root.size()) == root && name[root.size()] == '\\') {
    name.remove_prefix(root.size());
  }
  LogRefusedOnDisk(name, kLeavesGameFolder);
}

// Finds the parts below `base` (taken as it is) without regard to case.
// The whole path as given is looked at first, then the folder of its last
// part as given: a file that is not there costs a look at its folder, not
// one at every folder on its way.
std::string FindPath(const std::string& base, const std::vector<std::string>& parts, bool forWrite) {
  if (parts.empty()) return base.empty() ? std::string(".") : base;
  std::string whole = base;
  for (const std::string& part : parts) whole = PathIn(whole, part);
  if (!forWrite && Exists(whole)) return whole;
  std::string path = base;
  std::size_t from = 0;
  if (parts.size() > 1) {
    std::string folder = base;
    for (std::size_t i = 0; i + 1 < parts.size(); ++i) folder = PathIn(folder, parts[i]);
    if (Exists(folder)) {
      path = std::move(folder);
      from = parts.size() - 1;
    }
  }
  bool exact = true;  // every part so far found as it was given
  for (std::size_t i = from; i < parts.size(); ++i) {
    const std::string& raw = parts[i];
    const bool last = i + 1 == parts.size();
    const std::string utf8 = Utf8Form(raw);
    std::string found;
    // The whole path as given is not there, so neither is its last part.
    if (!FindComponent(path, raw, utf8, found, last && exact && !forWrite)) {
      if (!(forWrite && last)) return {};
      found = utf8.empty() ? raw : utf8;  // a new file keeps the case it was given
    }
    exact = exact && found == raw;
    path = PathIn(path, found);
  }
  return path;
}

// ResolveDiskPath, and whether the path was refused for leaving the game
// folder.
std::string Resolve(std::string_view fullPath, bool forWrite, bool& leaves) {
  if (fullPath.empty()) return {};
  std::vector<std::string> parts;
  const bool below = PartsBelowGameFolder(fullPath, parts);
  leaves = LeavesGameFolder(fullPath, below);
  if (leaves) {
    SayLeaves(fullPath);
    return {};
  }
  // Below the game folder a lookup starts there: the folders above it are
  // wherever the system finds them.
  std::string base;
  if (below) {
    base = SystemRoot();
  } else {
    const std::string direct = ToSystemSeparators(fullPath);
    base = direct[0] == '/' ? "/" : "";
    SplitParts(direct, 0, parts);
  }
  std::erase(parts, ".");
  return FindPath(base, parts, forWrite);
}

// The folder that holds a file the game writes, and the file's name in
// it. Below the game folder every folder on the way is opened from the
// one before without following a link (found without regard to case, as
// any name is), so that a link planted on the way cannot lead a write, or
// the read of a saved file, out of the game folder; a path elsewhere is
// taken as it resolves.
enum class Walk { Found, Missing, Refused };
struct WalkedPath {
  Fd folder;
  std::string folderPath;  // for what the log says
  std::string base;        // the file's name in the folder (found, or as given)
  std::string why;         // what refused it
};

Walk WalkToFolder(std::string_view fullPath, bool forWrite, WalkedPath& out) {
  std::vector<std::string> parts;
  const bool below = PartsBelowGameFolder(fullPath, parts);
  if (LeavesGameFolder(fullPath, below)) {
    out.why = kLeavesGameFolder;
    return Walk::Refused;
  }
  if (!below) {
    const std::string target = ResolveDiskPath(fullPath, forWrite);
    if (target.empty()) return Walk::Missing;
    SplitPath(target, out.folderPath, out.base);
    out.folder.Reset(::open(out.folderPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return out.folder.Get() >= 0 ? Walk::Found : Walk::Missing;
  }
  out.folderPath = SystemRoot();
  // The game folder itself is wherever the system finds it.
  out.folder.Reset(::open(out.folderPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (out.folder.Get() < 0 || parts.empty()) return Walk::Missing;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const std::string& raw = parts[i];
    const bool last = i + 1 == parts.size();
    if (raw == "." && !last) continue;
    std::string found;
    const std::string utf8 = Utf8Form(raw);
    if (raw == "." || !FindComponentAt(out.folder.Get(), raw, utf8, found)) {
      if (!(last && forWrite) || raw == ".") return Walk::Missing;
      found = utf8.empty() ? raw : utf8;  // a new file keeps the case it was given
    }
    if (last) {
      out.base = found;
      return Walk::Found;
    }
    const std::string path = InFolder(out.folderPath, found);
    const int next = ::openat(out.folder.Get(), found.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (next < 0) {
      if (IsLinkIn(out.folder.Get(), found)) {
        out.why = "the folder \"" + path + "\" on its way is a symbolic link";
        return Walk::Refused;
      }
      return Walk::Missing;
    }
    out.folder.Reset(next);
    out.folderPath = path;
  }
  return Walk::Missing;
}

// A walk that refused a file says so once, naming the link.
Walk WalkAndSay(std::string_view name, bool forWrite, WalkedPath& out) {
  const Walk walk = WalkToFolder(MakeFullPath(name), forWrite, out);
  if (walk == Walk::Refused) LogRefusedOnDisk(name, out.why);
  return walk;
}

// Why a file that is there did not open as one to read, from what stands
// there and the open's error (0 when it opened): the texts DiskRefusal
// gives.
const char* NotOpened(const struct stat& st, int error) {
  if (S_ISDIR(st.st_mode)) return "a directory, not a regular file";
  if (S_ISFIFO(st.st_mode)) return "a FIFO, not a regular file";
  if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return "a device, not a regular file";
  if (S_ISSOCK(st.st_mode)) return "a socket, not a regular file";
  if (!S_ISREG(st.st_mode)) return "not a regular file";
  if (st.st_size > static_cast<off_t>(UINT32_MAX)) return "larger than 4 GB";
  return error == EACCES || error == EPERM ? "not readable (permission denied)" : "cannot be opened";
}

// A text kept for the rest of the run (a refusal that names a path), so
// that a pointer to it outlives the file that found it.
const char* LastingText(const std::string& text) {
  static std::mutex lock;
  static auto* texts = new std::set<std::string>;
  std::lock_guard<std::mutex> guard(lock);
  return texts->insert(text).first->c_str();
}

// The saved state lives under "\save" (every slot and the game's own);
// what is read there is read the way it was written.
bool IsSavedState(std::string_view fullPath) {
  std::vector<std::string> parts;
  return PartsBelowGameFolder(fullPath, parts) && parts.size() > 1 && EqualsIgnoreCase(parts[0], "save");
}

}  // namespace

std::string GetGameRoot() {
  std::vector<char> buffer(4096);
  if (getcwd(buffer.data(), buffer.size())) g_gameRoot = buffer.data();
  else g_gameRoot = ".";
  return g_gameRoot;
}

const std::string& GameRoot() { return g_gameRoot; }
void SetGameRoot(std::string_view folder) { g_gameRoot = std::string(folder); }

void SetDataDir(std::string_view directory) {
  g_dataDir = std::string(directory);
  if (!EndsWithSeparator(g_dataDir)) g_dataDir += '\\';
}

const std::string& GetDataDir() { return g_dataDir; }

std::string MakeFullPath(std::string_view name) {
  if (StartsWithBackslash(name)) return g_gameRoot + std::string(name);
  if (IsDrivePath(name) || IsSystemPath(name)) return std::string(name);
  std::string out;
  if (IsDrivePath(g_dataDir) || IsSystemPath(g_dataDir)) {
    out = g_dataDir;
  } else {
    out = g_gameRoot + g_dataDir;
  }
  if (!EndsWithSeparator(out)) out += '\\';
  out += name;
  return out;
}

std::string MakeDataPath(std::string_view name) {
  if (StartsWithBackslash(name)) return std::string(name);
  std::string out = g_dataDir;
  if (!EndsWithSeparator(out)) out += '\\';
  out += name;
  return out;
}

std::string MakePackKey(std::string_view name) {
  std::string out;
  if (StartsWithBackslash(name)) {
    out = std::string(name.substr(1));
  } else {
    out = g_dataDir.size() > 1 ? g_dataDir.substr(1) : std::string();
    // The game folder itself (data directory "\") adds no folder to the key.
    if (!out.empty() && !EndsWithSeparator(out)) out += '\\';
    out += name;
  }
  for (char& c : out) {
    if (c == '\\') c = '/';
    else c = LowerAscii(c);
  }
  return out;
}

void AppendNameDir(std::string& out, std::string_view name) {
  if (name.size() < 4 || name.size() >= 32) return;
  out += name.substr(0, name.size() - 4);
  out += '\\';
}

std::string MakeCdPath(std::string_view name) {
  const std::string mount = plat::FindCdRomMount();
  if (mount.empty()) return {};  // no drive: a path that matches nothing
  std::string out = mount;
  if (!StartsWithBackslash(name)) {
    if (!StartsWithBackslash(g_dataDir)) out += '\\';
    out += g_dataDir;
    if (!EndsWithSeparator(out)) out += '\\';
  }
  out += name;
  return out;
}

int FileExists(std::string_view path) { return ResolveDiskPath(path).empty() ? 0 : 1; }

std::string ResolveDiskPath(std::string_view fullPath, bool forWrite) {
  bool leaves = false;
  return Resolve(fullPath, forWrite, leaves);
}

TFile::~TFile() { Close(); }

int TFile::Open(std::string_view name) {
  const std::string full = MakeFullPath(name);
  if (IsSavedState(full)) return OpenSaved(name);
  Close();
  taken_ = false;
  refusal_ = nullptr;
  bool leaves = false;
  const std::string path = Resolve(full, false, leaves);
  if (path.empty()) {
    if (leaves) refusal_ = kLeavesGameFolder;
    return 0;
  }
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    // Read-only data is read through links: what the name leads to is
    // what stands there.
    const int error = errno;
    struct stat st {};
    refusal_ = stat(path.c_str(), &st) != 0 ? (errno == ENOENT ? "a link to nothing" : "cannot be looked at")
                                            : NotOpened(st, error);
    return 0;
  }
  return TakeForReading(fd);
}

int TFile::OpenSaved(std::string_view name, std::string* why) {
  Close();
  taken_ = false;
  refusal_ = nullptr;
  if (why) why->clear();
  WalkedPath walked;
  const Walk walk = WalkAndSay(name, false, walked);
  if (walk != Walk::Found) {
    if (walk == Walk::Refused) {
      refusal_ = LastingText(walked.why);
      if (why) *why = walked.why;
    }
    return 0;
  }
  // A link at the file's own name is not followed either: what it names
  // lies wherever the link says, and is none of this game's to read as its
  // own (a save replaces the link itself).
  const int fd = ::openat(walked.folder.Get(), walked.base.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
  if (fd < 0) {
    const int error = errno;
    struct stat st {};
    if (error == ELOOP) {
      refusal_ = "it is a symbolic link";
      LogRefusedOnDisk(name, refusal_);
    } else if (fstatat(walked.folder.Get(), walked.base.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
      refusal_ = NotOpened(st, error);
    }
    if (why && error == ELOOP) *why = refusal_;
    return 0;
  }
  return TakeForReading(fd);
}

int TFile::TakeForReading(int fd) {
  // Opened without blocking: a FIFO or a device in place of a data file
  // would block the open for ever. Only a regular file is read.
  if (fd < 0) return 0;
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > static_cast<off_t>(UINT32_MAX)) {
    refusal_ = NotOpened(st, 0);
    ::close(fd);
    return 0;
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  fd_ = fd;
  size_ = static_cast<std::uint32_t>(st.st_size);
  pos_ = 0;
  writing_ = false;
  return 1;
}

int TFile::CreateNew(std::string_view name) {
  const int result = Create(name);
  noReplace_ = result == 1;
  return result;
}

int TFile::Create(std::string_view name) {
  Close();
  taken_ = false;
  noReplace_ = false;
  WalkedPath walked;
  if (WalkAndSay(name, true, walked) != Walk::Found) return 0;
  const int folder = walked.folder.Get();
  // A folder in its place cannot be replaced; a link to one can (the
  // rename replaces the link itself).
  struct stat st {};
  if (fstatat(folder, walked.base.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode)) return 0;
  RemoveStaleTemporaries(folder, walked.base);
  std::string temp;
  const int fd = NewTemporary(folder, walked.base, temp);
  if (fd < 0) return 0;
  fd_ = fd;
  size_ = 0;
  pos_ = 0;
  writing_ = true;
  // The temporary is made and renamed inside the folder walked to, whatever
  // becomes of the names on the way meanwhile.
  folder_ = walked.folder.Release();
  tempName_ = temp;
  targetName_ = walked.base;
  targetPath_ = InFolder(walked.folderPath, walked.base);
  return 1;
}

namespace {

bool NoLinkHere(int error) { return error == EPERM || error == ENOTSUP || error == EOPNOTSUPP || error == ENOSYS; }
bool NoRenameWithoutReplacingHere(int error) {
  return error == EINVAL || error == ENOTSUP || error == EOPNOTSUPP || error == ENOSYS;
}

// Writes all of the bytes; false (errno set) when any of it failed.
bool WriteAll(int fd, const char* data, std::size_t size) {
  for (std::size_t done = 0; done < size;) {
    const ssize_t n = ::write(fd, data + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n == 0) errno = EIO;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// Writes all of the bytes into a new file, syncs and closes it; false
// (errno set) when any of it failed.
bool WriteSyncAndClose(int fd, std::string_view bytes) {
  bool ok = WriteAll(fd, bytes.data(), bytes.size());
  if (ok && fdatasync(fd) != 0 && errno != EINVAL) ok = false;
  const int error = errno;
  if (::close(fd) != 0 && ok) return false;
  errno = error;
  return ok;
}

// The finished temporary's bytes into a new file at `name`, created
// exclusively: 1 when it is whole there, 0 when the name is taken, -1
// (errno set) when it could not be made; nothing is left at the name then.
int CopyToNewName(int folder, const std::string& temp, const std::string& name) {
  const Fd from(::openat(folder, temp.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
  if (from.Get() < 0) return -1;
  const int to = ::openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (to < 0) return errno == EEXIST ? 0 : -1;
  bool ok = true;
  char buffer[64 << 10];
  for (ssize_t n; ok && (n = ::read(from.Get(), buffer, sizeof buffer)) != 0;) {
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0 && WriteAll(to, buffer, static_cast<std::size_t>(n));
  }
  if (!ok) {
    const int error = errno;
    ::close(to);
    errno = error;
  }
  if (ok && WriteSyncAndClose(to, {})) return 1;
  const int error = errno;
  ::unlinkat(folder, name.c_str(), 0);  // made here: half a file is none
  errno = error;
  return -1;
}

// The finished temporary at `name`, only when no file has that name: linked
// in, or renamed there without replacing, or (a file system that does
// neither: exFAT through FUSE, some network shares) copied to the name
// created exclusively. 1 when it is there, 0 when the name is taken, -1
// when it cannot be put there. The temporary may be gone afterwards.
int PlaceWithoutReplacing(int folder, const std::string& temp, const std::string& name) {
  if (::linkat(folder, temp.c_str(), folder, name.c_str(), 0) == 0) return 1;
  if (errno == EEXIST) return 0;
  if (!NoLinkHere(errno)) return -1;
  if (::renameat2(folder, temp.c_str(), folder, name.c_str(), RENAME_NOREPLACE) == 0) return 1;
  if (errno == EEXIST) return 0;
  if (!NoRenameWithoutReplacingHere(errno)) return -1;
  return CopyToNewName(folder, temp, name);
}

}  // namespace

int TFile::Close() {
  if (fd_ < 0) return 0;
  bool ok = true;
  if (writing_) ok = fdatasync(fd_) == 0 || errno == EINVAL;
  ok = ::close(fd_) == 0 && ok;
  if (writing_ && noReplace_) {
    if (ok) {
      const int placed = PlaceWithoutReplacing(folder_, tempName_, targetName_);
      taken_ = placed == 0;
      ok = placed == 1;
    }
    ::unlinkat(folder_, tempName_.c_str(), 0);
  } else if (writing_) {
    const bool link = ok && IsLinkIn(folder_, targetName_);
    if (ok && ::renameat(folder_, tempName_.c_str(), folder_, targetName_.c_str()) != 0) ok = false;
    if (!ok) ::unlinkat(folder_, tempName_.c_str(), 0);
    if (ok && link) LogLinkReplaced(targetPath_);
  }
  if (folder_ >= 0) ::close(folder_);
  folder_ = -1;
  noReplace_ = false;
  fd_ = -1;
  size_ = 0;
  pos_ = 0;
  writing_ = false;
  tempName_.clear();
  targetName_.clear();
  targetPath_.clear();
  return ok ? 1 : 0;
}

void TFile::Discard() {
  if (fd_ >= 0 && writing_) {
    ::close(fd_);
    ::unlinkat(folder_, tempName_.c_str(), 0);
    ::close(folder_);
    folder_ = -1;
    fd_ = -1;
    writing_ = false;
  }
  Close();
}

std::uint32_t TFile::Read(void* buffer, std::uint32_t count) {
  if (fd_ < 0 || !buffer) return 0;
  std::uint32_t done = 0;
  auto* out = static_cast<unsigned char*>(buffer);
  while (done < count) {
    const ssize_t n = ::read(fd_, out + done, count - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<std::uint32_t>(n);
  }
  pos_ += done;
  return done;
}

std::uint32_t TFile::Write(const void* buffer, std::uint32_t count) {
  if (fd_ < 0 || !buffer) return 0;
  std::uint32_t done = 0;
  const auto* in = static_cast<const unsigned char*>(buffer);
  while (done < count) {
    const ssize_t n = ::write(fd_, in + done, count - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<std::uint32_t>(n);
  }
  pos_ += done;
  return done;
}

std::int64_t TFile::Seek(std::int64_t offset, int origin) {
  if (fd_ < 0) return -1;
  const int whence = origin == 0 ? SEEK_SET : origin == 1 ? SEEK_CUR : origin == 2 ? SEEK_END : -1;
  if (whence < 0) return -1;
  const off_t result = ::lseek(fd_, static_cast<off_t>(offset), whence);
  if (result < 0 || result > static_cast<off_t>(UINT32_MAX)) {
    ::lseek(fd_, static_cast<off_t>(pos_), SEEK_SET);
    return -1;
  }
  pos_ = static_cast<std::uint32_t>(result);
  return pos_;
}

std::int64_t TFile::Tell() const { return fd_ < 0 ? -1 : static_cast<std::int64_t>(pos_); }
std::int64_t TFile::Size() const { return fd_ < 0 ? -1 : static_cast<std::int64_t>(size_); }

bool IsLinkAt(std::string_view name) {
  const std::string path = ResolveDiskPath(MakeFullPath(name));
  return !path.empty() && IsLink(path);
}

void LogLinkReplaced(const std::string& path) {
  DebugLog("%s was a symbolic link: the file replaces the link, what it named is left as it was", path.c_str());
}

namespace {

// A regular file larger than this is kept by a second name or a move, not
// by a copy of its bytes.
constexpr std::size_t kMaxCopiedBytes = 16 << 20;

// The whole of a regular file in the folder, not through a link at its
// name, when it holds at most `limit` bytes.
bool ReadRegularAt(int folder, const std::string& name, std::size_t limit, std::string& out) {
  const Fd file(::openat(folder, name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW));
  struct stat st {};
  if (file.Get() < 0 || fstat(file.Get(), &st) != 0 || !S_ISREG(st.st_mode) ||
      static_cast<std::uint64_t>(st.st_size) > limit) {
    return false;
  }
  out.resize(static_cast<std::size_t>(st.st_size));
  std::size_t done = 0;
  while (done < out.size()) {
    const ssize_t n = ::read(file.Get(), out.data() + done, out.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// A name that holds these very bytes in a regular file other than the one
// being kept (a second name of it would change with it).
bool HoldsCopyOf(int folder, const std::string& name, std::string_view bytes, const struct stat& kept) {
  struct stat st {};
  if (fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode) ||
      static_cast<std::uint64_t>(st.st_size) != bytes.size() || (st.st_dev == kept.st_dev && st.st_ino == kept.st_ino)) {
    return false;
  }
  std::string held;
  return ReadRegularAt(folder, name, bytes.size(), held) && held == bytes;
}

// Puts a copy of the bytes at a free name and never replaces a name that
// is taken: written and synced under a temporary name once, then placed at
// each name in turn as PlaceWithoutReplacing places it.
class CopyPlacer {
 public:
  CopyPlacer(int folder, const std::string& base, std::string_view bytes) : folder_(folder), base_(base), bytes_(bytes) {}
  ~CopyPlacer() { DropTemporary(); }
  CopyPlacer(const CopyPlacer&) = delete;
  CopyPlacer& operator=(const CopyPlacer&) = delete;

  // 1 when the copy is there, 0 when the name is taken, -1 (errno set)
  // when no copy can be made.
  int PlaceAt(const std::string& name) {
    if (temp_.empty() && !WriteTemporary()) return -1;
    return PlaceWithoutReplacing(folder_, temp_, name);
  }

 private:
  bool WriteTemporary() {
    const int fd = NewTemporary(folder_, base_, temp_);
    if (fd < 0) {
      temp_.clear();
      return false;
    }
    if (WriteSyncAndClose(fd, bytes_)) return true;
    const int error = errno;
    DropTemporary();
    errno = error;
    return false;
  }
  // Removes the temporary (none is there once a rename put it in place).
  void DropTemporary() {
    if (!temp_.empty()) ::unlinkat(folder_, temp_.c_str(), 0);
    temp_.clear();
  }

  int folder_;
  const std::string& base_;
  std::string_view bytes_;
  std::string temp_;
};

KeptCopy& NoCopy(KeptCopy& out, std::string why) {
  out.path.clear();
  out.why = std::move(why);
  return out;
}

}  // namespace

KeptCopy KeepBeside(std::string_view name, std::string_view tag, KeepWay way, std::optional<std::string_view> bytes) {
  KeptCopy out;
  WalkedPath walked;
  const Walk walk = WalkAndSay(name, false, walked);
  if (walk != Walk::Found) {
    out.why = walk == Walk::Refused ? walked.why : "it is not there";
    return out;
  }
  const int folder = walked.folder.Get();
  const char* base = walked.base.c_str();
  struct stat kept {};
  if (fstatat(folder, base, &kept, AT_SYMLINK_NOFOLLOW) != 0) {
    out.why = "it is not there";
    return out;
  }
  // A regular file is kept as a copy of its bytes: a file of its own, which
  // nothing later written into the file at the name changes.
  std::string read;
  if (!bytes && S_ISREG(kept.st_mode) && ReadRegularAt(folder, walked.base, kMaxCopiedBytes, read)) bytes = read;
  if (!bytes && S_ISREG(kept.st_mode) && way == KeepWay::WhileInUse) {
    // A second name would be the same file, which the name still in use
    // shares: only the write that replaces the name can keep it.
    out.later = true;
    out.why = "it cannot be read to be copied";
    return out;
  }
  std::optional<CopyPlacer> placer;
  if (bytes) placer.emplace(folder, walked.base, *bytes);
  for (int n = 1; n <= kMaxKeptCopies; ++n) {
    const std::string copy = walked.base + "." + std::string(tag) + "-" + std::to_string(n);
    out.path = InFolder(walked.folderPath, copy);
    if (placer) {
      // A name that is taken (by anything, a link too) is never replaced;
      // one that already holds these bytes is the copy.
      if (ExistsAt(folder, copy)) {
        if (HoldsCopyOf(folder, copy, *bytes, kept)) return out;
        continue;
      }
      const int placed = placer->PlaceAt(copy);
      if (placed > 0) {
        out.made = true;
        return out;
      }
      if (placed == 0) continue;
      return NoCopy(out, std::strerror(errno));
    }
    // What holds no bytes a write could change (a link, a FIFO, a device),
    // or a file about to be replaced, gets a second name: the old name
    // stays until the write replaces it, so a kill in between loses
    // nothing. One that is already this very file is its copy.
    if (::linkat(folder, base, folder, copy.c_str(), 0) == 0) {
      out.made = true;
      return out;
    }
    if (errno == EEXIST) {
      struct stat st {};
      if (fstatat(folder, copy.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && st.st_dev == kept.st_dev &&
          st.st_ino == kept.st_ino) {
        return out;
      }
      continue;
    }
    // A folder has no second name, nor has anything on some file systems:
    // it moves instead, again never over a name that is taken.
    if (NoLinkHere(errno) || errno == EMLINK) {
      if (way == KeepWay::WhileInUse) {
        out.path.clear();
        out.later = true;
        out.why = "only a move can keep it";
        return out;
      }
      if (::renameat2(folder, base, folder, copy.c_str(), RENAME_NOREPLACE) == 0) {
        out.made = true;
        return out;
      }
      if (errno == EEXIST) continue;
    }
    return NoCopy(out, std::strerror(errno));
  }
  return NoCopy(out, "every name for a kept copy is taken");
}

bool ReadWholeFile(std::string_view name, std::string& out) {
  TFile f;
  if (!f.Open(name)) return false;
  out.resize(static_cast<std::size_t>(f.Size()));
  return f.Read(out.data(), static_cast<std::uint32_t>(out.size())) == out.size();
}

bool WriteWholeFile(std::string_view name, std::string_view data) {
  TFile f;
  if (!f.Create(name)) return false;
  if (f.Write(data.data(), static_cast<std::uint32_t>(data.size())) != data.size()) {
    f.Discard();  // a short write must not replace the old file
    return false;
  }
  return f.Close() == 1;
}

void CopySaveSlot(int n) {
  CopyDirFiles(MakeFullPath("\\save\\rpg" + std::to_string(n) + "\\"), MakeFullPath("\\save\\game\\"));
}

void CopyDirFiles(std::string_view sourceFolder, std::string_view targetFolder) {
  const std::string source = ResolveDiskPath(sourceFolder);
  const std::string target = ResolveDiskPath(targetFolder);
  if (source.empty() || target.empty() || !IsDirectory(source) || !IsDirectory(target)) return;
  DIR* dir = opendir(source.c_str());
  if (!dir) return;
  std::vector<std::string> names;
  while (dirent* entry = readdir(dir)) names.emplace_back(entry->d_name);
  closedir(dir);
  for (const std::string& name : names) {
    // A backslash names a subfolder to the path layer; folders inside a
    // slot are not copied.
    if (name.find('\\') != std::string::npos) continue;
    const std::string from = source + "/" + name;
    struct stat st {};
    if (stat(from.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    // The copy carries the source's modification time, which stands in for
    // the creation time the copy rule compares.
    std::string existing;
    std::string to = target + "/" + name;
    if (FindComponent(target, name, std::string(), existing)) {
      to = target + "/" + existing;
      struct stat old {};
      if (stat(to.c_str(), &old) == 0 && S_ISREG(old.st_mode) && old.st_mtim.tv_sec == st.st_mtim.tv_sec &&
          old.st_mtim.tv_nsec == st.st_mtim.tv_nsec) {
        continue;
      }
    }
    TFile in;
    TFile out;
    if (!in.Open(from) || !out.Create(to)) continue;
    std::vector<unsigned char> chunk(65536);
    bool ok = true;
    for (;;) {
      const std::uint32_t n = in.Read(chunk.data(), static_cast<std::uint32_t>(chunk.size()));
      if (n == 0) break;
      if (out.Write(chunk.data(), n) != n) {
        ok = false;
        break;
      }
    }
    if (!ok) {
      out.Discard();
      continue;
    }
    if (out.Close() != 1) continue;
    const timespec times[2] = {st.st_atim, st.st_mtim};
    utimensat(AT_FDCWD, to.c_str(), times, 0);
  }
}
