// Shared state of the headless back end's modules.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace plat::headless {

// Offers a script command to the display, input and sound modules; true when
// one of them took it.
bool HandleModuleCommand(const std::vector<std::string>& words);
bool HandleDisplayCommand(const std::vector<std::string>& words);
bool HandleInputCommand(const std::vector<std::string>& words);
bool HandleAudioCommand(const std::vector<std::string>& words);
bool HandleNetCommand(const std::vector<std::string>& words);

// Forgets a posted quit message (tests that run a quitting step).
void ClearQuit();

// The timeout of the last WaitForEvent since the last call, -1 for none.
int TakeLastWait();

// Mixes the sound of the time that passed on the clock since the last call
// (after every idle call of the loop).
void PumpAudio();

// Writes the last presented frame to a 24-bit BMP file.
bool WriteScreenshot(const std::string& path);

// The memory display, for tests: back to its start (5-6-5, 16 bits, no
// surface), the pixels presented so far (the surface, width x height) and
// the number of presents. ExpandChannel widens one channel of a pixel to 8
// bits as screenshots do.
void ResetDisplay();
const std::vector<std::uint16_t>& PresentedFrame(int& width, int& height);
std::uint64_t PresentCount();
unsigned char ExpandChannel(std::uint16_t pixel, std::uint32_t mask);

}  // namespace plat::headless
