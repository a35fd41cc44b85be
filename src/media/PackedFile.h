// Reading a whole data file into one block through the resource pack (the
// pack first, then the disk), as the sprite, shadow and font loaders do.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/Memory.h"

// False when the file cannot be opened, is empty, cannot be allocated or
// does not arrive whole; `out` then holds no block, and *why (when given)
// says what was wrong: null for a name with nothing there. A reader whose
// format holds no more than `limit` bytes reads only those (the rest of a
// larger file is nothing it could use); the block grows as the bytes arrive,
// so that a size the file claims but does not hold costs no memory.
bool ReadPackedFile(std::string_view name, TMemory& out, const char** why = nullptr,
                    std::uint32_t limit = UINT32_MAX);
