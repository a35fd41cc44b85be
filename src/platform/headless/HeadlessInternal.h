// Shared state of the headless back end's modules.
#pragma once

#include <string>
#include <vector>

namespace plat::headless {

// Offers a script command to the display, input and sound modules; true when
// one of them took it.
bool HandleModuleCommand(const std::vector<std::string>& words);
bool HandleDisplayCommand(const std::vector<std::string>& words);
bool HandleInputCommand(const std::vector<std::string>& words);
bool HandleAudioCommand(const std::vector<std::string>& words);

// Mixes the sound of the time that passed on the clock since the last call
// (after every idle call of the loop).
void PumpAudio();

// Writes the last presented frame to a 24-bit BMP file.
bool WriteScreenshot(const std::string& path);

}  // namespace plat::headless
