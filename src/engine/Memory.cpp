/*
 * Owns one heap block at a time; Alloc frees the old one first, so earlier Data() pointers dangle.
 */
#include "engine/Memory.h"

#include <cstring>
#include <new>

int TMemory::Alloc(std::uint32_t size) {
  Free();
  if (size == 0) return 1;
  data_.reset(new (std::nothrow) unsigned char[size]());
  if (!data_) return 0;
  size_ = size;
  return 1;
}

void TMemory::Free() {
  data_.reset();
  size_ = 0;
}

void TMemory::Zero() {
  if (data_) std::memset(data_.get(), 0, size_);
}
