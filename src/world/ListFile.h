// The saved lists of the world (a map's characters, its objects) are INI
// files with a count ("Count" in "Head") and numbered sections. A list that
// reads as less than it holds is named in the debug log before anything
// could write it back shorter.
#pragma once

#include <string>
#include <string_view>

class TMyIniFile;

// Why a file of one record (a character or object template in "INIT", an
// art in "Init") holds none: it holds nothing, or not that section; empty
// when it does. Its readers refuse it rather than take a record of
// defaults.
std::string RecordRefusal(const TMyIniFile& ini, const char* section);
// True when the file holds no record in `section` (RecordRefusal), after
// naming `name` (as it was opened) with why: its reader refuses it.
bool RefusedForNoRecord(const TMyIniFile& ini, const char* section, std::string_view name);

// Names the list file `name` (as it was opened) when it holds nothing, has
// no count, or its count names sections (of `sectionFormat`, "NPC%03d",
// numbered from 0) that are not there; of the sections only the first
// `taken` are looked for, those the reader takes. `what` says what the
// count counts ("object"). The reader goes on as ever.
void CheckListFile(const TMyIniFile& ini, std::string_view name, const char* what, const char* sectionFormat,
                   int taken);
