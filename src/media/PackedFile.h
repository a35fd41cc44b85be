// Reading a whole data file into one block through the resource pack (the
// pack first, then the disk), as the sprite, shadow and font loaders do.
#pragma once

#include <string_view>

#include "engine/Memory.h"

// False when the file cannot be opened, is empty, cannot be allocated or
// does not arrive whole; `out` then holds no block, and *why (when given)
// says what was wrong: null for a name with nothing there.
bool ReadPackedFile(std::string_view name, TMemory& out, const char** why = nullptr);
