/*
 * Draws the map without the rest of the screen, reads the 16-bit back buffer into 24-bit rows and
 * writes them as a BMP file. Prepare must come first, since the sizes and the buffer it sets are
 * shared by drawing, capturing and saving; both public entry points free the buffer at the end.
 * Save reports through lastTaken_ whether a failure was only a name already in use, which lets
 * SaveNumbered go on to the next number.
 */
#include "world/SnapShot.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "engine/DxDraw.h"
#include "engine/Files.h"
#include "engine/WvDebug.h"
#include "world/Map.h"

constinit TSnapShot SnapShot;

namespace {

// Stores byte by byte, low byte first, so the result does not depend on the byte order of the
// machine: 2880 (0x0B40) becomes 40 0B.
void PutLe16(std::uint8_t* p, std::uint32_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
}
void PutLe32(std::uint8_t* p, std::uint32_t v) {
  PutLe16(p, v);
  PutLe16(p + 2, v >> 16);
}

}  // namespace

std::string SnapShotName(const std::string& stem, int number) {
  if (number == 0) return stem + ".bmp";
  char suffix[16];
  std::snprintf(suffix, sizeof suffix, "-%03d.bmp", number);
  return stem + suffix;
}

int TSnapShot::Prepare() {
  width = DDGetWidth();
  height = DDGetHeight();
  // BMP rows are padded to a multiple of 4 bytes: 801 pixels need 2403 bytes and get 2404.
  rowBytes = (width * 3 + 3) / 4 * 4;
  const std::int64_t bytes = std::int64_t{rowBytes} * height;
  // The 54 bytes are the two headers, so the whole file size stays within a signed 32-bit number.
  // The size tests stand before Alloc, which keeps the cast from losing bits.
  if (width <= 0 || height <= 0 || bytes > 0x7FFFFFFF - 54 || !Alloc(static_cast<std::uint32_t>(bytes)) || !Data()) {
    Free();
    DebugLog("TSnapShot::Snap() Alloc Memroy Failed");
    return 0;
  }
  return 1;
}

void TSnapShot::DrawPicture() {
  const WvRect full{0, 0, width, height};
  DDSetClipRect(full);
  DDClear(0);
  Map.SetViewRect(full);
  // Every cell at full light; the visibility of the last frame stays.
  Map.ResetLights(31);
  if (DDLockBackBuf()) {
    Map.Draw();
    DDUnlockBackBuf();
  }
}

int TSnapShot::Capture() {
  if (!Data() || width <= 0 || height <= 0) return 0;
  if (!DDLockBackBuf()) return 0;
  // Only what the back buffer holds is read.
  WvRect saved;
  DDGetClipRect(saved);
  // The clip is opened to the whole screen only while the surface is fetched, so that surface.clip
  // covers all of it; the earlier clip is put back straight after.
  DDSetClipRect(WvRect{0, 0, width, height});
  const DDSurface surface = DDGetDrawSurface();
  DDSetClipRect(saved);
  // A mask that uses all 16 bits means 5-6-5 pixels; otherwise they are read as 5-5-5.
  const bool is565 = DDGetRGBMask() == 0xFFFF;
  const int rows = std::min(height, surface.clip.bottom), columns = std::min(width, surface.clip.right);
  for (int y = 0; y < rows; ++y) {
    const std::uint16_t* in = surface.pixels + static_cast<std::ptrdiff_t>(y) * surface.stride;
    // BMP rows run from the bottom up: screen row 0 goes to the last row of the buffer.
    std::uint8_t* out = Data() + static_cast<std::size_t>(height - 1 - y) * rowBytes;
    for (int x = 0; x < columns; ++x, out += 3) {
      const std::uint32_t p = in[x];
      // Bytes go out as blue, green, red. Scaling is a plain multiplication, so a full 5-bit
      // channel of 31 gives 248 and a full 6-bit green of 63 gives 252.
      out[0] = static_cast<std::uint8_t>((p & 0x1F) * 8);
      if (is565) {
        out[1] = static_cast<std::uint8_t>(((p >> 5) & 0x3F) * 4);
        out[2] = static_cast<std::uint8_t>(((p >> 11) & 0x1F) * 8);
      } else {
        out[1] = static_cast<std::uint8_t>(((p >> 5) & 0x1F) * 8);
        out[2] = static_cast<std::uint8_t>(((p >> 10) & 0x1F) * 8);
      }
    }
  }
  DDUnlockBackBuf();
  return 1;
}

int TSnapShot::Save(const char* path) {
  lastTaken_ = false;
  DebugLog("TSnapShot::Save(\"%s\")...", path ? path : "");
  TFile file;
  if (!path || !Data() || !file.CreateNew(path)) {
    DebugLog("  Can't Create File");
    return 0;
  }
  const std::uint32_t pixels = static_cast<std::uint32_t>(rowBytes) * static_cast<std::uint32_t>(height);
  std::uint8_t fileHeader[14] = {'B', 'M'};
  PutLe32(fileHeader + 2, pixels + 54);
  PutLe32(fileHeader + 10, 54);
  std::uint8_t infoHeader[40] = {};
  PutLe32(infoHeader, 40);
  PutLe32(infoHeader + 4, static_cast<std::uint32_t>(width));
  // A positive height tells readers that the rows run bottom to top, which is the order Capture
  // stores.
  PutLe32(infoHeader + 8, static_cast<std::uint32_t>(height));
  PutLe16(infoHeader + 12, 1);
  PutLe16(infoHeader + 14, 24);
  PutLe32(infoHeader + 24, 2880);
  PutLe32(infoHeader + 28, 2880);
  // A shot that is not whole on disk is no shot: the temporary file goes.
  if (file.Write(fileHeader, sizeof fileHeader) != sizeof fileHeader) {
    file.Discard();
    DebugLog("  Can't Write File Header");
    return 0;
  }
  if (file.Write(infoHeader, sizeof infoHeader) != sizeof infoHeader) {
    file.Discard();
    DebugLog("  Can't Write Info Header");
    return 0;
  }
  if (file.Write(Data(), pixels) != pixels) {
    file.Discard();
    DebugLog("  Can't Write Bitmap Bits Data");
    return 0;
  }
  // Close can still fail because the name was taken after CreateNew. Only this case sets
  // lastTaken_; earlier failures leave it false.
  if (file.Close() != 1) {
    lastTaken_ = file.WasTaken();
    DebugLog(lastTaken_ ? "  File Exists" : "  Can't Write Bitmap Bits Data");
    return 0;
  }
  return 1;
}

int TSnapShot::SaveNumbered(const std::string& stem, int number) {
  for (; number <= kMaxNumber; ++number) {
    const std::string name = SnapShotName(stem, number);
    if (FileExists(MakeFullPath(name))) continue;
    if (Save(name.c_str())) return 1;
    // Only a name taken since the look moves on; any other failure ends
    // the shot.
    if (!lastTaken_) return 0;
  }
  DebugLog("TSnapShot: no free name for \"%s.bmp\"", stem.c_str());
  return 0;
}

void TSnapShot::Snap() {
  if (!Prepare()) return;
  DrawPicture();
  if (Capture()) SaveNumbered("\\snap\\snap", 0);
  Free();
}

void TSnapShot::SnapMap() {
  if (!Prepare()) return;
  const std::int64_t mapWidth = std::int64_t{Map.Columns() - 1} * Map.TileWidth();
  // Rows are staggered, two of them making one tile height, hence the halving.
  const std::int64_t mapHeight = std::int64_t{(Map.Rows() - 1) / 2} * Map.TileHeight();
  // The division truncates: a map 2000 pixels wide on an 800-pixel screen gives 2 piece columns.
  const std::int64_t pieceRows = mapHeight / height, pieceColumns = mapWidth / width;
  const auto stem = [](std::int64_t j, std::int64_t i) {
    char name[48];
    std::snprintf(name, sizeof name, "\\snap\\snap%02d-%02d", static_cast<int>(j), static_cast<int>(i));
    return std::string(name);
  };
  // One number for the whole set: the lowest that no piece has taken.
  int number = 0;
  // If every number is taken, the loop leaves number at 1000, and SaveNumbered then logs and
  // writes nothing for each piece.
  for (; number <= kMaxNumber; ++number) {
    bool taken = false;
    for (std::int64_t j = 0; j < pieceRows && !taken; ++j) {
      for (std::int64_t i = 0; i < pieceColumns && !taken; ++i) taken = FileExists(MakeFullPath(SnapShotName(stem(j, i), number)));
    }
    if (!taken) break;
  }
  // SetView moves the origin for each piece, so it is kept here for the end.
  const int originX = Map.OriginX(), originY = Map.OriginY();
  for (std::int64_t j = 0; j < pieceRows; ++j) {
    for (std::int64_t i = 0; i < pieceColumns; ++i) {
      Map.SetView(static_cast<int>(std::min<std::int64_t>(width * i, 0x7FFFFFFF)),
                  static_cast<int>(std::min<std::int64_t>(height * j, 0x7FFFFFFF)));
      DrawPicture();
      if (Capture()) SaveNumbered(stem(j, i), number);
    }
  }
  // The view goes back where the player had it.
  Map.RestoreOrigin(originX, originY);
  Free();
}
