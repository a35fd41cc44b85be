// The script variables: integers under section "Var" of
// "\Save\Game\Game.ini", one key per name (names compared without regard to
// the case of A to Z, as INI keys are). The file is read once; changes are
// kept in memory and written back together by Flush, through a temporary
// file and a rename, so a frame of many assignments writes once.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

class TMyIniFile;

class TScriptVars {
 public:
  static constexpr const char* kFile = "\\Save\\Game\\Game.ini";
  static constexpr const char* kSection = "Var";

  TScriptVars();
  ~TScriptVars();
  TScriptVars(const TScriptVars&) = delete;
  TScriptVars& operator=(const TScriptVars&) = delete;

  // The value of a name, 0 when the file has none.
  std::int32_t Get(std::string_view name);
  void Set(std::string_view name, std::int32_t value);
  // Writes the names changed since the last write into the file (other
  // keys and sections are kept as the file has them). 1 when nothing is
  // left to write; 0 when the write failed: the changes stay in memory and
  // are written with the next change (or a forced flush), so a folder that
  // cannot be written is not retried, and logged, every frame.
  int Flush(bool force = false);
  // Forgets what was read: the next use reads the file again. Changes not
  // written yet are dropped.
  void Invalidate();
  bool Dirty() const { return !changed_.empty(); }
  // Times the file was read and written (tests, benchmarks).
  int Reads() const { return reads_; }
  int Writes() const { return writes_; }

 private:
  static std::string Key(std::string_view name);
  void LoadOnce();

  bool loaded_ = false;
  bool retry_ = false;
  // The file as it was read; the values found in it and set since.
  std::unique_ptr<TMyIniFile> file_;
  std::map<std::string, std::int32_t> values_;  // by upper-case key
  std::map<std::string, std::string> changed_;  // upper-case key -> the name as written
  int reads_ = 0;
  int writes_ = 0;
};
