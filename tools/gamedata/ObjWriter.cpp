/*
 * Produces the object files by sending records through IniText. Set files and templates share
 * AppendObjKeys, so both carry the same keys in the same order.
 */
#include "gamedata/ObjWriter.h"

#include <cstdio>

namespace gamedata {

void AppendObjKeys(IniText& ini, const ObjRecord& r) {
  // IniText has no check for an open section, so the caller must start one first.
  ini.Key("ObjName", r.ObjName)
      .Key("ObjFile", r.ObjFile)
      .Key("WavFile", r.WavFile)
      .Key("ScriptFile", r.ScriptFile)
      .Key("Kind", r.Kind)
      .Key("Type", r.Type)
      .Key("Dir", r.Dir)
      .Key("Lum", r.Lum)
      .Key("MapX", r.MapX)
      .Key("MapY", r.MapY)
      .Key("Damage", r.Damage)
      .Key("Alpha", r.Alpha);
}

std::string ObjSetText(const std::vector<ObjRecord>& records, long long count) {
  IniText ini;
  // A negative count means the real number of records; 0 is written as given.
  ini.Section("Head").Key("Count", count < 0 ? static_cast<long long>(records.size()) : count);
  for (std::size_t i = 0; i < records.size(); ++i) {
    char section[16];
    // Three digits are a minimum: record 7 gives OBJ007 and record 1000 gives OBJ1000.
    std::snprintf(section, sizeof section, "OBJ%03d", static_cast<int>(i));
    ini.Section(section);
    AppendObjKeys(ini, records[i]);
  }
  return ini.Text();
}

std::string ObjTemplateText(const ObjRecord& record) {
  IniText ini;
  ini.Section("INIT");
  AppendObjKeys(ini, record);
  return ini.Text();
}

std::string ObjResText(const std::string& image, const std::string& shade) {
  IniText ini;
  ini.Section("Common").Key("Image", image).Key("Shade", shade);
  return ini.Text();
}

}  // namespace gamedata
