// Reading a whole data file into one block through the resource pack (the
// pack first, then the disk), as the sprite, shadow and font loaders do.
#pragma once

#include <string_view>

#include "engine/Memory.h"

// False when the file cannot be opened, is empty, cannot be allocated or
// does not arrive whole; `out` then holds no block.
bool ReadPackedFile(std::string_view name, TMemory& out);
