// Facts about the machine and the user.
#pragma once

#include <string>

namespace plat {

// Login name of the effective user; empty when unknown.
std::string UserName();

// Mount point of the first mounted CD or DVD file system (iso9660 or udf)
// in the mount table, or empty when there is none.
std::string FindCdRomMount();
// The mount table to read; "/proc/mounts" unless a test gives its own.
void SetMountTable(const std::string& path);
// The lookup itself, over the text of a mount table.
std::string FindCdRomMountIn(const std::string& mountTableText);

}  // namespace plat
