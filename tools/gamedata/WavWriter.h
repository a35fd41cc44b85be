// Writer of RIFF/WAVE files: the well-formed PCM files of the demo content
// and, through the overrides, the damaged ones of the tests. Depends on
// nothing but the standard library.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gamedata {

struct WaveSpec {
  std::uint16_t formatTag = 1;  // 1 = PCM
  std::uint16_t channels = 1;
  std::uint32_t sampleRate = 22050;
  std::uint16_t bitsPerSample = 16;
  // 16 (plain PCM), 18 (with the extra-size field) or more (zero bytes
  // follow the record).
  std::uint32_t formatChunkSize = 16;
  // Header values that contradict the format, when set.
  std::optional<std::uint16_t> blockAlign;
  std::optional<std::uint32_t> avgBytesPerSec;
  // Whole chunks (see Chunk) written between "fmt " and "data".
  std::string chunksBeforeData;
  // The data size the header states; the real size when unset.
  std::optional<std::uint32_t> dataSize;
  bool dataChunk = true;
};

// The file: header, the format chunk, any extra chunks, then "data" and the
// sample bytes as given.
std::string WaveBytes(const WaveSpec& desc, std::string_view samples);

// A RIFF chunk: tag, little-endian size, body (no pad byte).
std::string Chunk(std::string_view tag, std::string_view body);

// Interleaved samples in -1..1 to PCM bytes: 8 bits unsigned (silence 128)
// or 16 bits signed little-endian; values outside the range are clipped.
std::string PcmBytes(const std::vector<float>& samples, int bitsPerSample);

// The byte rate and block align a desc implies.
std::uint16_t BlockAlignOf(const WaveSpec& desc);

}  // namespace gamedata
