#include "media/CellAnchor.h"

#include "engine/WvTypes.h"
#include "world/Map.h"

void AnchorOnCell(std::int32_t width, std::int32_t height, std::int32_t bottom, int& x, int& y) {
  x = WrapSub(x, TruncDiv(WrapSub(width, Map.TileWidth()), 2));
  y = WrapAdd(WrapSub(y, WrapSub(height, Map.TileHeight())), bottom);
}
