// Writers of the map-object files: a record's twelve keys in the order the
// game reads and saves them, object set files ("Head" and "OBJ%03d"),
// templates ("INIT") and resource files ("Common").
#pragma once

#include <string>
#include <vector>

#include "gamedata/IniText.h"

namespace gamedata {

struct ObjRecord {
  std::string ObjName, ObjFile, WavFile, ScriptFile;
  int Kind = 0, Type = 1, Dir = 0, Lum = 0, MapX = 0, MapY = 0, Damage = 0, Alpha = 0;
};

// The record's keys into the open section.
void AppendObjKeys(IniText& ini, const ObjRecord& record);
// An object set file: "Count" of "Head" (the record count unless given),
// then one "OBJ%03d" section per record, numbered from 0.
std::string ObjSetText(const std::vector<ObjRecord>& records, long long count = -1);
// A template of "\ini\obj": the record in section "INIT".
std::string ObjTemplateText(const ObjRecord& record);
// A resource file of "\ini\objres".
std::string ObjResText(const std::string& image, const std::string& shade);

}  // namespace gamedata
