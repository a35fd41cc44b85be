/*
 * Builds a whole sprite or shadow file in memory: a fixed-size head, a palette for sprites only, a
 * table of frame positions, then the encoded frames back to back. Both encoders start from a
 * zeroed head, patch its fields in place and append the rest in file order. The counts in the head
 * come from the sizes of the vectors.
 */
#include "gamedata/SpriteFileWriter.h"

#include "gamedata/SpriteFrameWriter.h"

namespace gamedata {

namespace {

// The magic replaces as many bytes as it has, so the head keeps its kSize bytes and the field
// offsets stay valid.
std::string Head(const char* magic) {
  std::string head(spritehead::kSize, '\0');
  head.replace(0, std::char_traits<char>::length(magic), magic);
  return head;
}

// The frame table (positions relative to the frame data) and the data.
void AppendFrames(std::string& out, const std::vector<std::string>& frames) {
  // Frames of 30 and 50 bytes get the positions 0 and 30.
  std::uint32_t at = 0;
  for (const std::string& f : frames) {
    PutU32(out, at);
    at += static_cast<std::uint32_t>(f.size());
  }
  for (const std::string& f : frames) out += f;
}

}  // namespace

// Never grows the string: the four bytes at `offset` must already exist.
void SetU32(std::string& bytes, std::size_t offset, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<char>(value >> (8 * i));
}

std::string EncodeMpc(const MpcSpec& desc) {
  std::string out = Head("MPC File Ver2.0");
  using namespace spritehead;
  SetU32(out, kWidth, static_cast<std::uint32_t>(desc.width));
  SetU32(out, kHeight, static_cast<std::uint32_t>(desc.height));
  SetU32(out, kFrames, static_cast<std::uint32_t>(desc.frames.size()));
  SetU32(out, kDirections, static_cast<std::uint32_t>(desc.directions));
  SetU32(out, kColours, static_cast<std::uint32_t>(desc.palette.size()));
  SetU32(out, kInterval, static_cast<std::uint32_t>(desc.interval));
  SetU32(out, kBottom, static_cast<std::uint32_t>(desc.bottom));
  for (const Rgb& c : desc.palette) {
    out.push_back(static_cast<char>(c.b));
    out.push_back(static_cast<char>(c.g));
    out.push_back(static_cast<char>(c.r));
    out.push_back('\0');
  }
  AppendFrames(out, desc.frames);
  return out;
}

std::string EncodeShd(const ShdSpec& desc) {
  std::string out = Head("SHD File Ver2.0");
  using namespace spritehead;
  // Directions, colours and interval stay zero here.
  SetU32(out, kWidth, static_cast<std::uint32_t>(desc.width));
  SetU32(out, kHeight, static_cast<std::uint32_t>(desc.height));
  SetU32(out, kFrames, static_cast<std::uint32_t>(desc.frames.size()));
  SetU32(out, kBottom, static_cast<std::uint32_t>(desc.bottom));
  AppendFrames(out, desc.frames);
  return out;
}

}  // namespace gamedata
