#include "media/DxSound.h"

#include "engine/WvDebug.h"

namespace {

// Module state: a plain pointer, so that nothing is destroyed behind the
// sound objects that still ask DSIsReady at exit.
plat::AudioDevice* g_device = nullptr;
plat::WindowId g_storedWindow = plat::kNoWindow;

plat::AudioFormat ToAudioFormat(const TWaveFormat& w) {
  return plat::AudioFormat{w.channels, w.bitsPerSample, w.samplesPerSec};
}

// A failed step leaves no half-built device behind, so IsReady answers 0.
int InitFailed(const char* line) {
  DebugLog("%s", line);
  DSRelease();
  return 0;
}

}  // namespace

constinit DSBackEndTable DSBackEnd{DSInit, DSIsReady, DSRelease};

int DSInit(plat::WindowId window) {
  if (g_storedWindow == plat::kNoWindow) g_storedWindow = window;
  if (g_device) DSBackEnd.Release();
  std::unique_ptr<plat::AudioDevice> device = plat::OpenAudioDevice();
  if (!device) {
    DebugLog("DirectSound : DirectSoundCreate() Failed");
    return 0;
  }
  g_device = device.release();
  if (!g_device->SetCooperativeLevel(window)) return InitFailed("DirectSound : SetCooperativeLevel() Failed");
  if (!g_device->CreatePrimary()) return InitFailed("DirectSound : Create Primary Sound Buffer Failed");
  const plat::AudioFormat primary{plat::kAudioChannels, plat::kAudioBits, plat::kAudioRate};
  if (!g_device->SetPrimaryFormat(primary)) return InitFailed("DirectSound : Set Primary Sound Buffer Format Failed");
  return 1;
}

int DSIsReady() { return g_device ? 1 : 0; }

void DSRelease() {
  // The device's destructor stops its output, then its primary buffer and
  // its mixer go; buffers still held elsewhere become lost.
  delete g_device;
  g_device = nullptr;
}

void DSReset() {
  DSBackEnd.Release();
  DSBackEnd = DSBackEndTable{DSInit, DSIsReady, DSRelease};
  if (g_storedWindow != plat::kNoWindow) DSBackEnd.Init(g_storedWindow);
}

int DSCreateBuffer(const DSBufferDesc& desc, DSBuffer& out) {
  out.reset();
  if (!g_device || desc.size != kDSBufferDescSize || (desc.flags & DSBCAPS_PRIMARYBUFFER) || !desc.format ||
      !DSFormatPlayable(*desc.format)) {
    return 0;
  }
  std::uint32_t caps = 0;
  if (desc.flags & DSBCAPS_CTRLVOLUME) caps |= plat::kAudioCapVolume;
  if (desc.flags & DSBCAPS_CTRLPAN) caps |= plat::kAudioCapPan;
  if (desc.flags & DSBCAPS_CTRLPOSITIONNOTIFY) caps |= plat::kAudioCapMarks;
  out = g_device->Mixer().CreateVoice(ToAudioFormat(*desc.format), desc.bufferBytes, caps);
  return out ? 1 : 0;
}

int DSDuplicateBuffer(const plat::AudioVoice* source, DSBuffer& out) {
  out.reset();
  if (!g_device || !source) return 0;
  out = source->Duplicate();
  return out ? 1 : 0;
}

bool DSFormatPlayable(const TWaveFormat& w) {
  const plat::AudioFormat f = ToAudioFormat(w);
  // The rate is checked first, so the byte rate's product cannot overflow.
  return w.formatTag == kWaveFormatPcm && plat::AudioFormatPlayable(f) && w.blockAlign == f.BlockAlign() &&
         w.avgBytesPerSec == w.samplesPerSec * w.blockAlign;
}

plat::WindowId DSStoredWindow() { return g_storedWindow; }
