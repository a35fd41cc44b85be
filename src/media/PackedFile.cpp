/*
 * Opens a file through TPackFile and reads it, or only its first limit bytes, into out; each
 * refusal sets a reason and leaves no block.
 */
#include "media/PackedFile.h"

#include <algorithm>

#include "engine/PackFile.h"

bool ReadPackedFile(std::string_view name, TMemory& out, const char** why, std::uint32_t limit) {
  out.Free();
  const char* unused = nullptr;
  // Binds to the caller's pointer or to a local one, so the code below can set a reason without
  // testing why.
  const char*& reason = why ? *why : unused;
  reason = nullptr;
  TPackFile file;
  if (!file.Open(name)) {
    reason = file.Refusal();
    return false;
  }
  const std::int64_t size = file.Size();
  if (size <= 0 || size > UINT32_MAX) {
    reason = size == 0 ? "empty" : "larger than 4 GB";
    return false;
  }
  const auto n = static_cast<std::uint32_t>(std::min<std::int64_t>(size, limit));
  bool outOfMemory = false;
  if (file.ReadInto(out, n, &outOfMemory) != n) {
    out.Free();
    reason = outOfMemory ? "cannot be held in memory" : "cannot be read whole";
    return false;
  }
  return true;
}
