// The sound device over one SDL audio device at 22050 Hz, 16-bit stereo. SDL
// converts to whatever the sound card takes; its audio thread pulls the
// mixer.
#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

#include "platform/Audio.h"

namespace plat {
namespace {

// Standard error sent to /dev/null for the life of the object.
class QuietStderr {
 public:
  QuietStderr() {
    std::fflush(stderr);
    saved_ = dup(2);
    const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved_ >= 0 && null >= 0) dup2(null, 2);
    if (null >= 0) close(null);
  }
  ~QuietStderr() { Restore(); }
  void Restore() {
    if (saved_ < 0) return;
    std::fflush(stderr);
    dup2(saved_, 2);
    close(saved_);
    saved_ = -1;
  }

 private:
  int saved_ = -1;
};


class SdlAudioDevice final : public AudioDevice {
 public:
  ~SdlAudioDevice() override {
    // Closing waits for a running callback, so no mix outlives the device.
    if (id_) SDL_CloseAudioDevice(id_);
    mixer_.Shutdown();
    if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  bool Open() {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // The sound library prints a page of lines on a machine without sound
    // while SDL tries its drivers; SDL has no switch for them, so standard
    // error goes nowhere meanwhile. Our own line says what failed.
    QuietStderr quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      quiet.Restore();
      std::fprintf(stderr, "varlo2net: no sound: %s\n", SDL_GetError());
      return false;
    }
    subsystem_ = true;
    SDL_AudioSpec want{};
    want.freq = kAudioRate;
    want.format = AUDIO_S16SYS;
    want.channels = kAudioChannels;
    want.samples = 1024;
    want.callback = &SdlAudioDevice::Callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    id_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    quiet.Restore();
    if (!id_) std::fprintf(stderr, "varlo2net: no sound device: %s\n", SDL_GetError());
    return id_ != 0;
  }

 protected:
  bool StartOutput() override {
    SDL_PauseAudioDevice(id_, 0);
    return true;
  }

 private:
  static void Callback(void* user, Uint8* stream, int bytes) {
    auto* self = static_cast<SdlAudioDevice*>(user);
    self->mixer_.Render(reinterpret_cast<std::int16_t*>(stream), static_cast<std::size_t>(bytes) / 4);
  }

  SDL_AudioDeviceID id_ = 0;
  bool subsystem_ = false;
};

}  // namespace

std::unique_ptr<AudioDevice> OpenAudioDevice() {
  auto device = std::make_unique<SdlAudioDevice>();
  if (!device->Open()) return nullptr;
  return device;
}

}  // namespace plat
