/*
 * Finds the name of the effective user and the mount point of the first CD or DVD file system, and
 * raises the calling thread's priority. Both lookups can be redirected for the whole process, by a
 * set name or another mount table path. Each override has its own mutex, held only while it is
 * read or replaced, so the slow system lookups run unlocked.
 */
#include "platform/System.h"

#include <pthread.h>
#include <pwd.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <fstream>
#include <mutex>
#include <sstream>

#include "platform/Platform.h"
#include "platform/common/Internal.h"

namespace plat {
namespace {

std::mutex g_mountsLock;
std::string g_mountTable = "/proc/mounts";
std::mutex g_userLock;
// Kept apart from the name, so that an empty name can be set too.
bool g_userSet = false;
std::string g_user;

// Mount tables escape blanks and backslashes in paths as octal (\040).
std::string UnescapeMountField(const std::string& field) {
  std::string out;
  for (std::size_t i = 0; i < field.size(); ++i) {
    // Needs three characters after the backslash; a shorter tail is copied unchanged. \040 gives
    // 32, a blank.
    if (field[i] == '\\' && i + 3 < field.size()) {
      const std::string oct = field.substr(i + 1, 3);
      if (oct.find_first_not_of("01234567") == std::string::npos) {
        out.push_back(static_cast<char>(std::stoi(oct, nullptr, 8)));
        i += 3;
        continue;
      }
    }
    out.push_back(field[i]);
  }
  return out;
}

}  // namespace

std::string UserName() {
  {
    std::lock_guard<std::mutex> lock(g_userLock);
    if (g_userSet) return g_user;
  }
  const uid_t uid = geteuid();
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  if (size <= 0) size = 16384;
  std::string buffer(static_cast<std::size_t>(size), '\0');
  passwd entry{};
  passwd* result = nullptr;
  // A user without an entry gives 0 with a null result. The name points into buffer, so it is
  // copied out on return.
  if (getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &result) == 0 && result && result->pw_name) {
    return result->pw_name;
  }
  return {};
}

std::string FindCdRomMountIn(const std::string& text) {
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    std::string device, mountPoint, type;
    if (!(fields >> device >> mountPoint >> type)) continue;
    // Unescaped only after the split, since a decoded blank would cut the path in two.
    if (type == "iso9660" || type == "udf") return UnescapeMountField(mountPoint);
  }
  return {};
}

void SetMountTable(const std::string& path) {
  std::lock_guard<std::mutex> lock(g_mountsLock);
  g_mountTable = path;
}

std::string FindCdRomMount() {
  std::string path;
  {
    std::lock_guard<std::mutex> lock(g_mountsLock);
    path = g_mountTable;
  }
  std::ifstream in(path);
  if (!in) return {};
  std::ostringstream text;
  text << in.rdbuf();
  return FindCdRomMountIn(text.str());
}

void internal::SetUserName(bool set, const std::string& name) {
  std::lock_guard<std::mutex> lock(g_userLock);
  g_userSet = set;
  g_user = set ? name : std::string();
}

void RaiseThreadPriority() {
  // On Linux a thread id names one thread here. Unprivileged users may only
  // lower their priority, so a refusal is expected and harmless.
  (void)setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), -5);
}

}  // namespace plat
