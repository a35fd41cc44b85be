// Writes into a file that is there, as editors do: nano and a shell's >>
// always, vim with a file of more than one link (the file keeps its inode,
// so every other name of it sees the change).
#pragma once

#include <string>

namespace testsupport {

enum class InPlace {
  Truncate,   // emptied, then written (nano, a shell's >)
  Append,     // written at its end (a shell's >>)
  Overwrite,  // written from its start, then cut to the new length (vim)
};
bool WriteInPlace(const std::string& path, InPlace how, const std::string& text);

}  // namespace testsupport
