/*
 * Shares sprite sets by data path and draws their frames standing on map cells. Each draw goes
 * through Prepare, which finds the set, gets the frame (loading the file if needed) and moves x
 * and y from the cell's corner to the sprite's position; the draw then picks a palette and calls
 * its blitter. The getters read the header and do not ask for a frame.
 */
#include "media/MpcLib.h"

#include "engine/Blit.h"
#include "engine/Files.h"
#include "media/CellAnchor.h"

constinit TMpcLib MpcLib;

int TMpcLib::Load(std::string_view name) {
  if (name.empty()) return 0;
  return slots_.Acquire<TMpcList>(MakeDataPath(name), [&](int, TMpcList& set) { return set.SetName(name) == 1; });
}

void TMpcLib::Free(int h) {
  slots_.Release(h, [](TMpcList& set) { set.Free(); });
}

// x and y are changed in place and are meaningful for a draw when the result is not null. The set
// is handed back too, because the caller still needs its palettes.
const SpriteFrame* TMpcLib::Prepare(int h, int frame, int& x, int& y, TMpcList*& set) {
  set = slots_.Get(h);
  if (!set) return nullptr;
  // This has to come before the caller asks for a palette: until the set has loaded, Palette and
  // LitTable return null.
  const SpriteFrame* f = set->UseFrame(frame);
  // The size is the frame's own, so frames of different sizes each stand correctly on the cell,
  // while the bottom offset is common to the set.
  if (f) AnchorOnCell(f->Width(), f->Height(), set->Header().bottom, x, y);
  return f;
}

void TMpcLib::Draw(int h, int x, int y, int frame, int brightness) {
  TMpcList* set = nullptr;
  if (const SpriteFrame* f = Prepare(h, frame, x, y, set)) {
    // The cast turns a negative brightness into a large unsigned value, which Palette clamps to
    // 31: -1 draws at full brightness, not black.
    BlitSprite(x, y, f, set->Palette(static_cast<std::uint32_t>(brightness)));
  }
}

void TMpcLib::DrawLit(int h, int x, int y, int frame, int level, const std::uint8_t* mask) {
  TMpcList* set = nullptr;
  if (const SpriteFrame* f = Prepare(h, frame, x, y, set)) {
    const std::uint16_t* const* table = set->LitTable(static_cast<std::uint32_t>(level));
    if (mask && table) BlitSpriteLit(x, y, f, mask, table);
  }
}

void TMpcLib::DrawAlpha(int h, int x, int y, int frame, int brightness) {
  TMpcList* set = nullptr;
  if (const SpriteFrame* f = Prepare(h, frame, x, y, set)) {
    BlitSpriteAlpha(x, y, f, set->Palette(static_cast<std::uint32_t>(brightness)));
  }
}

void TMpcLib::DrawPixelAlpha(int h, int x, int y, int frame) {
  TMpcList* set = nullptr;
  if (const SpriteFrame* f = Prepare(h, frame, x, y, set)) {
    // Palette 31 holds the unscaled colours, (31 + 1) / 32 = 1; the opacity comes from the
    // luminance in the source palette.
    BlitSpritePixelAlpha(x, y, f, set->Palette(31), set->File().SourcePalette().data());
  }
}

void TMpcLib::DrawOutline(int h, int x, int y, int frame) {
  TMpcList* set = nullptr;
  if (const SpriteFrame* f = Prepare(h, frame, x, y, set)) DrawSpriteOutline(x, y, f);
}

int TMpcLib::GetFrameCount(int h) const {
  const TMpcList* set = slots_.Get(h);
  return set ? set->Header().frames : 0;
}

int TMpcLib::GetDirections(int h) const {
  const TMpcList* set = slots_.Get(h);
  return set ? set->Header().directions : 0;
}

int TMpcLib::GetFramesPerDirection(int h) const {
  // 0 for a handle outside the slots; a slot never used holds an empty set
  // (no directions) and answers 1; a freed set (frame count 0) answers 0,
  // and so does a set of fewer frames than directions.
  if (!slots_.IsHandle(h)) return 0;
  const TMpcList* set = slots_.Get(h);
  if (!set) return 1;
  const auto frames = static_cast<std::uint32_t>(set->Header().frames);
  const auto directions = static_cast<std::uint32_t>(set->Header().directions);
  // Avoids a division by zero. Otherwise the division rounds down: 3 frames in 8 directions give
  // 0, so callers must be ready for 0 before dividing by the result.
  if (directions == 0) return 1;
  return static_cast<int>(frames / directions);
}

int TMpcLib::GetInterval(int h) const {
  const TMpcList* set = slots_.Get(h);
  return set && set->Header().interval != 0 ? set->Header().interval : 1;
}

int TMpcLib::GetHeight(int h) const {
  const TMpcList* set = slots_.Get(h);
  return set ? set->Header().height : 0;
}
