/*
 * Reads the head of a wave file piece by piece and then hands out its sample bytes, bounded by the
 * data chunk. Open goes strictly forward, so each check relies on the file position the one before
 * it left. DataStart and DataSize are set only when every check has passed, and Read, Rewind and
 * DataAvailable all work from them. Close sets both to zero, so after it, or after a refused Open,
 * Read returns 0.
 */
#include "media/WaveFile.h"

#include <algorithm>

#include "engine/FileRefusal.h"

namespace {

// The first character lands in the low byte, so a tag compares directly with a Le32 value: "RIFF"
// gives 0x46464952.
constexpr std::uint32_t Tag(const char (&t)[5]) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(t[0])) |
         static_cast<std::uint32_t>(static_cast<unsigned char>(t[1])) << 8 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(t[2])) << 16 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(t[3])) << 24;
}

std::uint32_t Le32(const unsigned char* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

std::uint16_t Le16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

// The smallest format chunk that states channels, rate and bits.
constexpr std::uint32_t kMinFormatChunk = 16;

}  // namespace

// Keeps the pointer, not a copy, so the text must outlive its use through Refusal.
int TWaveFile::Refuse(const char* why) {
  refusal_ = why;
  return 0;
}

int TWaveFile::Open(std::string_view name) {
  Close();
  refusal_ = nullptr;
  std::fill(std::begin(Head), std::end(Head), 0u);
  Format = TWaveFormat{};
  if (!file_.Open(name)) return Refuse(DiskRefusal(name));
  if (file_.Size() == 0) return Refuse("empty");

  // Five 32-bit words: the 12-byte RIFF head, then the first chunk's tag and size.
  unsigned char head[20];
  if (file_.Read(head, sizeof head) != sizeof head) return Refuse("cut short inside its head");
  for (int i = 0; i < 5; ++i) Head[i] = Le32(head + 4 * i);
  if (Head[0] != Tag("RIFF") || Head[2] != Tag("WAVE")) return Refuse("not a RIFF WAVE file");
  if (Head[3] != Tag("fmt ")) return Refuse("its first chunk is not \"fmt \"");

  const std::uint32_t chunk = Head[4];
  if (chunk < kMinFormatChunk) return Refuse("a format chunk too short to state its format");
  // Zeroed first, so a 16-byte chunk, which has no extraSize, yields 0 for it.
  unsigned char record[kWaveFormatBytes] = {};
  const std::uint32_t inRecord = std::min(chunk, kWaveFormatBytes);
  if (file_.Read(record, inRecord) != inRecord) return Refuse("cut short inside its format chunk");
  if (chunk > inRecord) {
    // Bytes beyond the record are skipped, but they must be there.
    const std::int64_t after = file_.Tell() + (chunk - inRecord);
    // The end is compared as well as the seek's result. A 40-byte chunk leaves 22 bytes to skip,
    // from 38 to 60.
    if (after > file_.Size() || file_.Seek(after, 0) != after) return Refuse("cut short inside its format chunk");
  }
  Format.formatTag = Le16(record);
  Format.channels = Le16(record + 2);
  Format.samplesPerSec = Le32(record + 4);
  Format.avgBytesPerSec = Le32(record + 8);
  Format.blockAlign = Le16(record + 12);
  Format.bitsPerSample = Le16(record + 14);
  Format.extraSize = Le16(record + 16);
  if (!DSFormatPlayable(Format)) return Refuse("a sound format that cannot be played (PCM of 8 or 16 bits wanted)");

  unsigned char data[8];
  if (file_.Read(data, sizeof data) != sizeof data) return Refuse("cut short before its samples");
  if (Le32(data) != Tag("data")) return Refuse("another chunk where its \"data\" chunk belongs");
  DataSize = Le32(data + 4);
  // With a 16-byte format chunk this is 20 + 16 + 8 = 44.
  DataStart = static_cast<std::uint32_t>(file_.Tell());
  return 1;
}

std::uint32_t TWaveFile::Read(void* buffer, std::uint32_t n) {
  const std::int64_t pos = file_.Tell();
  if (pos < 0 || !buffer) return 0;
  // Summed in 64 bits, since start plus a claimed size near 4 GB would wrap in 32.
  const std::int64_t end = std::int64_t{DataStart} + DataSize;
  if (pos >= end) return 0;
  const auto want = static_cast<std::uint32_t>(std::min<std::int64_t>(n, end - pos));
  return file_.Read(buffer, want);
}

void TWaveFile::Rewind() { file_.Seek(DataStart, 0); }

// 8-bit wave samples are unsigned and rest at 128; 16-bit ones are signed and rest at 0.
std::uint8_t TWaveFile::SilenceByte() const { return Format.bitsPerSample == 8 ? 128 : 0; }

void TWaveFile::Close() {
  file_.Close();
  DataSize = 0;
  DataStart = 0;
}

// With samples from 44, a claimed 1000 bytes and a file of 544, this gives 500.
std::uint32_t TWaveFile::DataAvailable() const {
  const std::int64_t size = file_.Size();
  if (size < 0 || size <= DataStart) return 0;
  return static_cast<std::uint32_t>(std::min<std::int64_t>(DataSize, size - DataStart));
}

std::string TWaveFile::Shortfall() const {
  const std::uint32_t held = DataAvailable();
  if (file_.Size() <= 0 || held >= DataSize) return {};
  return "cut short: " + std::to_string(held) + " of the " + std::to_string(DataSize) +
         " sample bytes its head claims, the rest silent";
}
