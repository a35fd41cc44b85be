/*
 * Mixes sound on demand instead of sending it to hardware. Opened devices enter a list, and
 * RenderAudio draws from its last entry. PumpAudio turns the clock's progress into a number of
 * frames, renders them and appends them to the recording when there is one. One mutex guards the
 * device list and the injected fault; the recorder is used without it.
 */
#include "platform/headless/HeadlessAudio.h"

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "platform/headless/HeadlessInternal.h"

namespace plat {
namespace {

class HeadlessAudioDevice;

std::mutex g_lock;
std::vector<HeadlessAudioDevice*> g_devices;  // in the order they were opened
std::optional<AudioDevice::Step> g_fault;

class HeadlessAudioDevice final : public AudioDevice {
 public:
  HeadlessAudioDevice() {
    std::lock_guard<std::mutex> hold(g_lock);
    g_devices.push_back(this);
  }
  // Leaving the list comes before the mixer's shutdown, so RenderAudio can no longer pick this
  // device; taking the lock also waits for a render under way.
  ~HeadlessAudioDevice() override {
    {
      std::lock_guard<std::mutex> hold(g_lock);
      g_devices.erase(std::remove(g_devices.begin(), g_devices.end(), this), g_devices.end());
    }
    mixer_.Shutdown();
  }

 protected:
  // An empty g_fault equals no step, so every step passes until a fault is set.
  bool StepAllowed(Step step) override {
    std::lock_guard<std::mutex> hold(g_lock);
    return g_fault != step;
  }
  bool StartOutput() override { return true; }
};

// The recording of the headless game: a 22050 Hz 16-bit stereo WAVE file
// whose sizes are brought up to date after every piece.
struct Recorder {
  std::FILE* file = nullptr;
  std::uint32_t dataBytes = 0;
  bool started = false;
  std::uint32_t lastTick = 0;
  std::uint64_t remainder = 0;  // ms x rate not yet turned into frames
  std::vector<std::int16_t> buffer;
};
Recorder g_recorder;

void PutLe32(unsigned char* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}

// Rewrites the header in place, then returns to the end of the file so that the next samples are
// appended.
void WriteWaveHeader(std::FILE* f, std::uint32_t dataBytes) {
  unsigned char h[44] = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 16, 0, 0, 0,
                         1,   0,   2,   0,   0, 0, 0, 0, 0,   0,   0,   0,   4,   0,   16,  0,   'd', 'a', 't', 'a'};
  // The RIFF size leaves out the first 8 bytes: 44 - 8 = 36, plus the samples.
  PutLe32(h + 4, 36 + dataBytes);
  PutLe32(h + 24, kAudioRate);
  PutLe32(h + 28, kAudioRate * 4);
  PutLe32(h + 40, dataBytes);
  std::fseek(f, 0, SEEK_SET);
  std::fwrite(h, 1, sizeof h, f);
  std::fseek(f, 0, SEEK_END);
}

}  // namespace

std::unique_ptr<AudioDevice> OpenAudioDevice() {
  {
    // The lock must be released before the constructor runs, since that takes it again and
    // std::mutex is not recursive.
    std::lock_guard<std::mutex> hold(g_lock);
    if (g_fault == AudioDevice::Step::Open) return nullptr;
  }
  return std::make_unique<HeadlessAudioDevice>();
}

namespace headless {

bool RenderAudio(std::int16_t* out, std::size_t frames) {
  // Held while mixing, so the device cannot go away underneath.
  std::lock_guard<std::mutex> hold(g_lock);
  if (g_devices.empty()) {
    std::fill(out, out + frames * 2, std::int16_t{0});
    return false;
  }
  g_devices.back()->Mixer().Render(out, frames);
  return true;
}

bool AudioDeviceOpen() {
  std::lock_guard<std::mutex> hold(g_lock);
  return !g_devices.empty();
}

void SetAudioFault(std::optional<AudioDevice::Step> step) {
  std::lock_guard<std::mutex> hold(g_lock);
  g_fault = step;
}

bool HandleAudioCommand(const std::vector<std::string>& w) {
  if (w[0] != "sound" || w.size() != 3) return false;
  if (w[1] == "fail") {
    if (w[2] == "none") SetAudioFault(std::nullopt);
    else if (w[2] == "open") SetAudioFault(AudioDevice::Step::Open);
    else if (w[2] == "cooperative") SetAudioFault(AudioDevice::Step::CooperativeLevel);
    else if (w[2] == "primary") SetAudioFault(AudioDevice::Step::Primary);
    else if (w[2] == "format") SetAudioFault(AudioDevice::Step::Format);
    else return false;
    return true;
  }
  if (w[1] == "record") {
    if (g_recorder.file) std::fclose(g_recorder.file);
    // Clears started as well, so the next PumpAudio only notes the tick and the recording holds no
    // earlier time.
    g_recorder = Recorder{};
    g_recorder.file = std::fopen(w[2].c_str(), "wb");
    if (!g_recorder.file) return false;
    WriteWaveHeader(g_recorder.file, 0);
    return true;
  }
  return false;
}

void PumpAudio() {
  Recorder& r = g_recorder;
  const std::uint32_t now = GetTickCount();
  if (!r.started) {
    r.started = true;
    r.lastTick = now;
    return;
  }
  // Unsigned subtraction stays right when the tick wraps. At 22050 Hz, 10 ms give 220500: 220
  // frames now and 500 kept, so the next 10 ms give 221.
  r.remainder += std::uint64_t{now - r.lastTick} * kAudioRate;
  r.lastTick = now;
  const std::size_t frames = static_cast<std::size_t>(r.remainder / 1000);
  r.remainder %= 1000;
  if (!frames) return;
  r.buffer.resize(frames * 2);
  RenderAudio(r.buffer.data(), frames);
  // The mixing above is done even without a file, so the mixer keeps pace with the clock.
  if (!r.file) return;
  std::fwrite(r.buffer.data(), sizeof(std::int16_t), r.buffer.size(), r.file);
  r.dataBytes += static_cast<std::uint32_t>(r.buffer.size() * sizeof(std::int16_t));
  WriteWaveHeader(r.file, r.dataBytes);
  std::fflush(r.file);
}

}  // namespace headless
}  // namespace plat
