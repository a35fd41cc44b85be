// The headless sound device: nothing is heard; the mixer of the device opened
// last is rendered offline, by a test that pulls it or, in the headless game,
// by the application loop as its clock advances ("sound record FILE" keeps
// that output as a WAVE file).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "platform/Audio.h"

namespace plat::headless {

// Mixes the next frames (frames x 2 samples) of the device opened last;
// silence and false when no device is open.
bool RenderAudio(std::int16_t* out, std::size_t frames);
bool AudioDeviceOpen();

// Makes the next devices refuse one set-up step (Open: no device at all);
// nullopt ends it.
void SetAudioFault(std::optional<AudioDevice::Step> step);

}  // namespace plat::headless
