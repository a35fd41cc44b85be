#include "engine/FileRefusal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <mutex>
#include <set>
#include <string>

#include "engine/DataFile.h"
#include "engine/Files.h"
#include "engine/WvDebug.h"

namespace {

std::mutex g_lock;
// Files already named, with the reason: a file refused again for the same
// reason (read again by a screen entered again) is not named again.
std::set<std::string> g_refused;

}  // namespace

const char* DiskRefusal(std::string_view name) {
  if (name.empty()) return nullptr;
  const std::string path = ResolveDiskPath(MakeFullPath(name));
  if (path.empty()) return nullptr;
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return errno == ENOENT ? "a link to nothing" : "cannot be looked at";
  if (S_ISDIR(st.st_mode)) return "a directory, not a regular file";
  if (S_ISFIFO(st.st_mode)) return "a FIFO, not a regular file";
  if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return "a device, not a regular file";
  if (S_ISSOCK(st.st_mode)) return "a socket, not a regular file";
  if (!S_ISREG(st.st_mode)) return "not a regular file";
  if (st.st_size > static_cast<off_t>(UINT32_MAX)) return "larger than 4 GB";
  // Without blocking, as every reader opens.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return errno == EACCES || errno == EPERM ? "not readable (permission denied)" : "cannot be opened";
  ::close(fd);
  return nullptr;
}

namespace {

bool FirstTime(std::string_view name, std::string_view why) {
  std::string key = MakeFullPath(name);
  key += '\0';
  key += why;
  std::lock_guard<std::mutex> guard(g_lock);
  return g_refused.insert(std::move(key)).second;
}

}  // namespace

// A refused file that the resource pack gave is damage of the pack.
bool FirstRefusal(std::string_view name, std::string_view why) {
  DataFile.NoteRefusal(name, why);
  return FirstTime(name, why);
}

namespace {

// A name as the game knows it: below the game folder, or a path of its own
// (a drive or the system's) as it stands.
std::string Shown(std::string_view name) {
  const bool own = !name.empty() && (name[0] == '/' || (name.size() >= 2 && name[1] == ':'));
  return own ? std::string(name) : MakeDataPath(name);
}

void LogOnce(std::string_view name, const char* verb, std::string_view why) {
  if (!FirstTime(name, std::string(verb) + ": " + std::string(why))) return;
  const std::string path = Shown(name);
  DebugLog("File \"%s\" %s: %.*s", path.c_str(), verb, static_cast<int>(why.size()), why.data());
}

}  // namespace

void LogRefusedFile(std::string_view name, std::string_view why) {
  DataFile.NoteRefusal(name, why);
  LogOnce(name, "refused", why);
}

void LogDamagedFile(std::string_view name, std::string_view what) { LogOnce(name, "damaged", what); }
