// The interface sounds of drag and drop and of opening a panel.
#pragma once

#include <cstdint>

class TUiSound {
 public:
  constexpr TUiSound() = default;

  // Loads the three sounds into the wave library, once. A missing file
  // still takes a handle, which plays nothing.
  void Load();
  // Plays the handle once, at centre pan and full volume.
  void Play(std::int32_t sound);

  std::int32_t PickUp = 0;  // a drag starts with an icon on the cursor
  std::int32_t Drop = 0;    // every drag end
  std::int32_t PopUp = 0;   // a panel opened by a toggle
  std::int32_t loaded = 0;
};

extern TUiSound UiSound;
