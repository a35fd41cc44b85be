#include "engine/FileRefusal.h"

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
  // Looked at as every reader opens it: a saved file through no link, so
  // that nothing a refused link points at is opened to describe it.
  TFile file;
  return file.Open(name) ? nullptr : file.Refusal();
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

void LogRefusedOnDisk(std::string_view name, std::string_view why) { LogOnce(name, "refused", why); }

void LogDamagedFile(std::string_view name, std::string_view what) { LogOnce(name, "damaged", what); }
