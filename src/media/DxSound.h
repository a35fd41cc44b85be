// The sound device layer: the one device with its primary buffer, mixing at
// 22050 Hz, 16-bit stereo, and the secondary buffers that sound effects and
// music play from. Init, IsReady and Release are reached only through the
// back-end table, which start-up re-installs; buffers are made with
// DSCreateBuffer and DSDuplicateBuffer.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/Audio.h"
#include "platform/Platform.h"

struct DSBackEndTable {
  int (*Init)(plat::WindowId window);
  int (*IsReady)();
  void (*Release)();
};
extern DSBackEndTable DSBackEnd;

// The wave-format record, as a wave file stores it (18 bytes on disk).
struct TWaveFormat {
  std::uint16_t formatTag = 0;
  std::uint16_t channels = 0;
  std::uint32_t samplesPerSec = 0;
  std::uint32_t avgBytesPerSec = 0;
  std::uint16_t blockAlign = 0;
  std::uint16_t bitsPerSample = 0;
  std::uint16_t extraSize = 0;
};
inline constexpr std::uint32_t kWaveFormatBytes = 18;
inline constexpr std::uint16_t kWaveFormatPcm = 1;

// Buffer description flags.
inline constexpr std::uint32_t DSBCAPS_PRIMARYBUFFER = 0x0001;
inline constexpr std::uint32_t DSBCAPS_STATIC = 0x0002;
inline constexpr std::uint32_t DSBCAPS_LOCSOFTWARE = 0x0008;
inline constexpr std::uint32_t DSBCAPS_CTRLPAN = 0x0040;
inline constexpr std::uint32_t DSBCAPS_CTRLVOLUME = 0x0080;
inline constexpr std::uint32_t DSBCAPS_CTRLPOSITIONNOTIFY = 0x0100;
inline constexpr std::uint32_t DSBCAPS_GETCURRENTPOSITION2 = 0x10000;

inline constexpr std::uint32_t kDSBufferDescSize = 20;

struct DSBufferDesc {
  std::uint32_t size = kDSBufferDescSize;
  std::uint32_t flags = 0;
  std::uint32_t bufferBytes = 0;
  std::uint32_t reserved = 0;
  const TWaveFormat* format = nullptr;
};

// A secondary buffer; null when there is none. A buffer that outlives its
// device is lost: it plays nothing and may still be released.
using DSBuffer = std::unique_ptr<plat::AudioVoice>;

int DSInit(plat::WindowId window);
int DSIsReady();
void DSRelease();
void DSReset();
int DSCreateBuffer(const DSBufferDesc& desc, DSBuffer& out);
int DSDuplicateBuffer(const plat::AudioVoice* source, DSBuffer& out);

// True for a PCM format the mixer plays whose block align and byte rate
// agree with its channels, bits and rate.
bool DSFormatPlayable(const TWaveFormat& format);

// The window stored by the first DSInit (kNoWindow before).
plat::WindowId DSStoredWindow();
