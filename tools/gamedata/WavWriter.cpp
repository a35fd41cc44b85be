/*
 * Assembles a WAVE file from the inside out: the format record first, then the body with its
 * chunks, and last the RIFF header, which needs the body's final length. Values set in the spec
 * replace the computed ones without any check. PcmBytes is separate and makes the sample bytes
 * that WaveBytes takes as they are.
 */
#include "gamedata/WavWriter.h"

#include <algorithm>
#include <cmath>

namespace gamedata {
namespace {

void Put16(std::string& out, std::uint32_t v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>(v >> 8 & 0xFF));
}

void Put32(std::string& out, std::uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

}  // namespace

std::uint16_t BlockAlignOf(const WaveSpec& desc) {
  // Two channels of 16 bits give 2 * 16 / 8 = 4.
  return desc.blockAlign.value_or(static_cast<std::uint16_t>(desc.channels * desc.bitsPerSample / 8));
}

std::string Chunk(std::string_view tag, std::string_view body) {
  std::string out(tag.substr(0, 4));
  // Pads a short tag with spaces, so the size always starts at byte 4.
  out.resize(4, ' ');
  Put32(out, static_cast<std::uint32_t>(body.size()));
  out += body;
  return out;
}

std::string WaveBytes(const WaveSpec& desc, std::string_view samples) {
  const std::uint16_t align = BlockAlignOf(desc);
  std::string format;
  Put16(format, desc.formatTag);
  Put16(format, desc.channels);
  Put32(format, desc.sampleRate);
  Put32(format, desc.avgBytesPerSec.value_or(desc.sampleRate * align));
  Put16(format, align);
  Put16(format, desc.bitsPerSample);
  Put16(format, 0);  // extra size
  // The record is 18 bytes by now; a size of 16 cuts off the extra-size field, a larger one adds
  // zeros.
  format.resize(desc.formatChunkSize, '\0');

  std::string body = "WAVE" + Chunk("fmt ", format) + desc.chunksBeforeData;
  if (desc.dataChunk) {
    body += "data";
    // Not made with Chunk, because the stated size may differ from the real one.
    Put32(body, desc.dataSize.value_or(static_cast<std::uint32_t>(samples.size())));
    body += samples;
  }
  std::string out = "RIFF";
  // Counts the bytes really present, whatever dataSize states.
  Put32(out, static_cast<std::uint32_t>(body.size()));
  return out + body;
}

std::string PcmBytes(const std::vector<float>& samples, int bitsPerSample) {
  std::string out;
  out.reserve(samples.size() * (bitsPerSample == 8 ? 1 : 2));
  for (float s : samples) {
    const float c = std::clamp(s, -1.0f, 1.0f);
    if (bitsPerSample == 8) {
      // -1, 0 and 1 become 1, 128 and 255.
      out.push_back(static_cast<char>(std::clamp(std::lround(c * 127.0f) + 128, 0L, 255L)));
    } else {
      Put16(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(c * 32767.0f))));
    }
  }
  return out;
}

}  // namespace gamedata
