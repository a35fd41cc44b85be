// Naming the files a reader refuses. A file that is there but cannot be
// used (no regular file, unreadable, empty, damaged) writes one debug-log
// line that names it and says what was wrong, once per file and reason for
// the run: a refusal that repeats (a screen entered again, a set named
// again) stays quiet. A file that is not there is no refusal; its readers
// say so in their own words, or not at all.
#pragma once

#include <string_view>

// Why a name that cannot be opened as a regular file on disk is refused
// all the same: a text that lasts for the run ("a FIFO, not a regular
// file" and the like, TFile::Refusal), or null when nothing is there by
// that name (or a regular file that opens).
const char* DiskRefusal(std::string_view name);

// Writes `File "<data path>" refused: <why>`, once per file and reason. A
// refused file that the resource pack gave is damage of the pack
// (TDataFile::NoteRefusal), as it is for FirstRefusal.
void LogRefusedFile(std::string_view name, std::string_view why);
// The same line for what stands at a name on disk, refused before a byte of
// it was read (TFile::Refusal: a FIFO, a folder, a link refused, a path
// that leaves the game folder): whatever the pack holds by that name is
// none of it, and no damage of the pack.
void LogRefusedOnDisk(std::string_view name, std::string_view why);
// Writes `File "<data path>" damaged: <what>` for a file that is used all
// the same, as far as it goes; once per file and text.
void LogDamagedFile(std::string_view name, std::string_view what);

// The same test of once per file for a reader that writes a line of its
// own: true the first time this file is refused for this reason.
bool FirstRefusal(std::string_view name, std::string_view why);
