/*
 * Keeps script variables in memory between an INI file and the scripts. Get and Set load the file
 * at first use and then work on values_, which caches each name asked for or set. Set also notes
 * the name in changed_, and Flush writes just those names into a freshly opened copy of the file.
 * Invalidate drops all of it, so changes must be flushed first if they are to be kept.
 */
#include "script/ScriptVars.h"

#include "engine/IniFile.h"
#include "engine/WvDebug.h"

TScriptVars::TScriptVars() = default;
TScriptVars::~TScriptVars() = default;

// Folds only a to z, so "Gold" and "GOLD" share one entry and other bytes stay as they are.
std::string TScriptVars::Key(std::string_view name) {
  std::string key(name);
  for (char& c : key) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return key;
}

void TScriptVars::LoadOnce() {
  if (loaded_) return;
  // Set before the file is opened, so a missing file is not looked for again on every access.
  loaded_ = true;
  ++reads_;
  values_.clear();
  // A missing file holds no variables.
  file_ = std::make_unique<TMyIniFile>();
  if (!file_->Open(kFile)) file_.reset();
}

std::int32_t TScriptVars::Get(std::string_view name) {
  LoadOnce();
  std::string key = Key(name);
  if (const auto it = values_.find(key); it != values_.end()) return it->second;
  std::int32_t value = 0;
  if (file_) file_->ReadInteger(kSection, name, 0, value);
  // A name the file lacks is cached as 0 too, so the file is asked once per name.
  values_.emplace(std::move(key), value);
  return value;
}

void TScriptVars::Set(std::string_view name, std::int32_t value) {
  LoadOnce();
  std::string key = Key(name);
  // The same value again is no change.
  if (const auto it = values_.find(key); it != values_.end() && it->second == value) return;
  // The first spelling since the last write is kept: "Gold" then "GOLD" writes one key, "Gold".
  // This must come before the next line, which moves the key away.
  changed_.try_emplace(key, std::string(name));
  values_[std::move(key)] = value;
  retry_ = true;
}

int TScriptVars::Flush(bool force) {
  if (changed_.empty()) return 1;
  if (!retry_ && !force) return 0;
  // Cleared before the attempt, so after a failure only a new Set or a forced call tries again.
  retry_ = false;
  // The file is read again, so that what others wrote into it since (a
  // saved game's state) stays.
  TMyIniFile ini;
  if (!ini.Open(kFile)) {
    ini.Close();
    ini.Create(kFile);
  }
  for (const auto& [key, name] : changed_) ini.WriteInteger(kSection, name, values_[key]);
  ++writes_;
  if (!ini.UpdateFile()) {
    DebugLog("Script: variables not written to %s", kFile);
    return 0;
  }
  // Only the list of changes is emptied; values_ still answers Get.
  changed_.clear();
  return 1;
}

void TScriptVars::Invalidate() {
  loaded_ = false;
  retry_ = false;
  file_.reset();
  values_.clear();
  changed_.clear();
}
