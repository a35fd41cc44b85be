// A file read by name from the resource pack, or from disk when the pack
// does not hold it; callers cannot tell the two apart.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "engine/DataFile.h"
#include "engine/Files.h"

class TPackFile {
 public:
  TPackFile() = default;
  ~TPackFile();
  TPackFile(const TPackFile&) = delete;
  TPackFile& operator=(const TPackFile&) = delete;

  int Open(std::string_view name, TDataFile* pack = &DataFile);
  int OpenDisk(std::string_view name);
  std::uint32_t Read(void* buffer, std::uint32_t count);
  std::int64_t Seek(std::int64_t offset, int origin);
  std::int64_t Size() const;
  std::int64_t Tell() const;
  void Close();
  void CloseDisk();

 private:
  TDataFile* pack_ = nullptr;
  std::unique_ptr<TFile> disk_;
};
