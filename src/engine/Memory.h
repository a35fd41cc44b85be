// An owned, zero-filled heap block: the buffer most loaders read into.
#pragma once

#include <cstdint>
#include <memory>

class TMemory {
 public:
  TMemory() = default;
  TMemory(const TMemory&) = delete;
  TMemory& operator=(const TMemory&) = delete;
  TMemory(TMemory&&) noexcept = default;
  TMemory& operator=(TMemory&&) noexcept = default;

  // Frees the old block and allocates a zero-filled one of `size` bytes;
  // 1, or 0 when the allocation fails (the object then holds no block).
  // A size of 0 holds no block and succeeds.
  int Alloc(std::uint32_t size);
  void Free();
  void Zero();

  unsigned char* Data() { return data_.get(); }
  const unsigned char* Data() const { return data_.get(); }
  std::uint32_t Size() const { return size_; }

 private:
  std::unique_ptr<unsigned char[]> data_;
  std::uint32_t size_ = 0;
};
