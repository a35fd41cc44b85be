#include "media/PackedFile.h"

#include <cstdint>

#include "engine/PackFile.h"

bool ReadPackedFile(std::string_view name, TMemory& out) {
  out.Free();
  TPackFile file;
  if (!file.Open(name)) return false;
  const std::int64_t size = file.Size();
  if (size <= 0 || size > UINT32_MAX) return false;
  const auto n = static_cast<std::uint32_t>(size);
  if (!out.Alloc(n)) return false;
  if (file.Read(out.Data(), n) != n) {
    out.Free();
    return false;
  }
  return true;
}
