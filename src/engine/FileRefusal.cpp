#include "engine/FileRefusal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <mutex>
#include <set>
#include <string>

#include "engine/Files.h"
#include "engine/WvDebug.h"

namespace {

std::mutex g_lock;
// Files already named: disk path, what the disk holds there now, reason.
std::set<std::string> g_refused;

// What identifies the file on disk now, so that a file put in place of a
// refused one (or changed) counts as another file. Empty when the disk
// holds nothing by that path (a file of the pack).
std::string Identity(const std::string& path) {
  struct stat st {};
  if (path.empty() || lstat(path.c_str(), &st) != 0) return {};
  return std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino) + ":" + std::to_string(st.st_mode) + ":" +
         std::to_string(st.st_size) + ":" + std::to_string(st.st_mtim.tv_sec) + "." +
         std::to_string(st.st_mtim.tv_nsec);
}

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

bool FirstRefusal(std::string_view name, std::string_view why) {
  const std::string full = MakeFullPath(name);
  std::string key = full;
  key += '\0';
  key += Identity(ResolveDiskPath(full));
  key += '\0';
  key += why;
  std::lock_guard<std::mutex> guard(g_lock);
  return g_refused.insert(std::move(key)).second;
}

void LogRefusedFile(std::string_view name, std::string_view why) {
  if (!FirstRefusal(name, why)) return;
  const std::string path = MakeDataPath(name);
  DebugLog("File \"%s\" refused: %.*s", path.c_str(), static_cast<int>(why.size()), why.data());
}
