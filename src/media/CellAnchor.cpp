/*
 * Turns a cell's corner into a picture's, in place, from one shared tile size.
 */
#include "media/CellAnchor.h"

#include "engine/WvTypes.h"

namespace {
constinit std::int32_t g_tileWidth = 64;
constinit std::int32_t g_tileHeight = 32;
}  // namespace

void SetAnchorTile(std::int32_t width, std::int32_t height) {
  g_tileWidth = width;
  g_tileHeight = height;
}

void AnchorOnCell(std::int32_t width, std::int32_t height, std::int32_t bottom, int& x, int& y) {
  // Width 100 on tile 64 moves x left by 18; width 63 gives -1 / 2 = 0.
  x = WrapSub(x, TruncDiv(WrapSub(width, g_tileWidth), 2));
  y = WrapAdd(WrapSub(y, WrapSub(height, g_tileHeight)), bottom);
}
