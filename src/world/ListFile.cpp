/*
 * Checks INI files that hold a record or a list and logs what is wrong with them.
 * RefusedForNoRecord turns the reason from RecordRefusal into a log line and a yes or no, so that
 * a reader can stop; CheckListFile only reports.
 */
#include "world/ListFile.h"

#include <cstdio>
#include <string>

#include "engine/FileRefusal.h"
#include "engine/IniFile.h"

std::string RecordRefusal(const TMyIniFile& ini, const char* section) {
  if (const char* why = ini.Blank()) return why;
  if (!ini.HasSection(section)) return std::string("holds no [") + section + "] section";
  return {};
}

bool RefusedForNoRecord(const TMyIniFile& ini, const char* section, std::string_view name) {
  const std::string why = RecordRefusal(ini, section);
  if (why.empty()) return false;
  LogRefusedFile(name, why);
  return true;
}

void CheckListFile(const TMyIniFile& ini, std::string_view name, const char* what, const char* sectionFormat,
                   int taken) {
  if (const char* why = ini.Blank()) {
    LogRefusedFile(name, why);
    return;
  }
  // Read as text, because a number with a default could not tell a missing count from a count of
  // 0.
  if (ini.ReadString("Head", "Count", "").empty()) {
    LogRefusedFile(name, std::string("no ") + what + " count ([Head] Count)");
    return;
  }
  int missing = 0;
  // Keeps the first missing name for the log line: with `taken` 3 and only section 1 present,
  // `missing` ends at 2 and this holds the name made from 0.
  char first[32] = {};
  for (int i = 0; i < taken; ++i) {
    char section[32];
    std::snprintf(section, sizeof section, sectionFormat, i);
    if (ini.HasSection(section)) continue;
    if (missing++ == 0) std::snprintf(first, sizeof first, "%s", section);
  }
  if (missing == 0) return;
  LogDamagedFile(name, "its Count of " + std::to_string(ini.ReadInteger("Head", "Count", 0)) + " names " +
                           std::to_string(missing) + (missing == 1 ? " section" : " sections") +
                           " that it does not hold (" + first + (missing == 1 ? "" : " the first") +
                           "), read with the defaults");
}
