// A reader of uncompressed RIFF/WAVE files, through the pack-aware file.
//
// Only this exact shape opens (n = format chunk size, little-endian, no pad
// bytes): "RIFF", size (unused), "WAVE", "fmt ", n, n bytes of wave format,
// "data", data size, the samples. Any other chunk in between refuses the
// file, and so does a format the mixer cannot play. A format chunk longer
// than the 18-byte record fills the record and its remaining bytes are
// skipped.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/PackFile.h"
#include "media/DxSound.h"

class TWaveFile {
 public:
  TWaveFile() = default;
  ~TWaveFile() = default;
  TWaveFile(const TWaveFile&) = delete;
  TWaveFile& operator=(const TWaveFile&) = delete;

  // 1 with the read position at the first sample byte; 0 on any refusal.
  // Logs nothing: its callers do, with Refusal.
  int Open(std::string_view name);
  // Why the last Open refused a file that was there (null when it did not,
  // or when nothing was there by that name).
  const char* Refusal() const { return refusal_; }
  // Reads up to n bytes, never past the data chunk or the file's end; the
  // count read, 0 after the last byte.
  std::uint32_t Read(void* buffer, std::uint32_t n);
  void Rewind();
  // 128 for 8-bit samples, otherwise 0.
  std::uint8_t SilenceByte() const;
  void Close();
  // The sample bytes the file really holds: the data size, or less when the
  // file ends before the chunk does.
  std::uint32_t DataAvailable() const;
  // "cut short: ..." when the file ends before its data chunk does, else
  // empty.
  std::string Shortfall() const;

  // As read: "RIFF", RIFF size, "WAVE", "fmt ", format chunk size.
  std::uint32_t Head[5] = {};
  TWaveFormat Format;
  std::uint32_t DataSize = 0;   // as the file states it
  std::uint32_t DataStart = 0;  // file position of the first sample byte

 private:
  int Refuse(const char* why);

  TPackFile file_;
  const char* refusal_ = nullptr;
};
