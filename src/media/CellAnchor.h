// Map-cell anchoring of the sprite, shadow and anchored image draws: (x, y)
// is the top-left corner of the map cell a picture stands on; the picture
// of width w and height h is centred on the cell's width and its bottom
// edge lies `bottom` pixels below the cell's bottom edge:
//   x' = x - (w - tile width) / 2,  y' = y - (h - tile height) + bottom,
// halving towards zero, in 32-bit wrap-around arithmetic.
#pragma once

#include <cstdint>

void AnchorOnCell(std::int32_t width, std::int32_t height, std::int32_t bottom, int& x, int& y);

// The tile size of the map being played, set by that map whenever its tiles
// change; 64 x 32 until then.
void SetAnchorTile(std::int32_t width, std::int32_t height);
