/*
 * Hands out handles to shared picture sets and draws their frames. Load finds or fills a slot by
 * data path; each draw looks the slot up, asks the set for the frame, which may load the file at
 * that moment, and passes it with the set's palette to a blitter. A colour change is made to the
 * set itself, so it shows in the draws of every user of that handle.
 */
#include "media/ImgLib.h"

#include <string>

#include "engine/Blit.h"
#include "engine/Files.h"
#include "engine/WvDebug.h"
#include "media/CellAnchor.h"

constinit TImgLib ImgLib;

int TImgLib::Load(std::string_view name) {
  if (name.empty()) return 0;
  // The slot is keyed by the full data path, so the same name under another data directory is
  // another set. A set whose SetName does not return 1 makes the load fail with handle 0.
  const int h = slots_.Acquire<TImgList>(MakeDataPath(name),
                                         [&](int, TImgList& set) { return set.SetName(name) == 1; });
  if (!h) DebugLog("TImgLib::Load(%s) Fail", std::string(name).c_str());
  return h;
}

void TImgLib::Free(int h) {
  slots_.Release(h, [](TImgList& set) { set.Free(); });
}

void TImgLib::Draw(int h, int x, int y, int frame) {
  TImgList* set = slots_.Get(h);
  if (!set) return;
  // UseFrame comes before the palette is read, because a first draw loads the set and builds its
  // palette there.
  if (const SpriteFrame* f = set->UseFrame(frame)) BlitSprite(x, y, f, set->Palette());
}

void TImgLib::GetAnchor(int h, int& x, int& y) {
  if (const TImgList* set = slots_.Get(h)) {
    const MpcHeader& head = set->Header();
    // The head's size is used, not the frame's, so all frames of a set share one anchor. For a
    // handle without a set x and y stay as they were.
    AnchorOnCell(head.width, head.height, head.bottom, x, y);
  }
}

void TImgLib::DrawAnchored(int h, int x, int y, int frame) {
  TImgList* set = slots_.Get(h);
  if (!set) return;
  if (const SpriteFrame* f = set->UseFrame(frame)) {
    GetAnchor(h, x, y);
    BlitSprite(x, y, f, set->Palette());
  }
}

void TImgLib::DrawAlpha(int h, int x, int y, int frame) {
  TImgList* set = slots_.Get(h);
  if (!set) return;
  if (const SpriteFrame* f = set->UseFrame(frame)) BlitSpriteAlpha(x, y, f, set->Palette());
}

void TImgLib::DrawPixelAlpha(int h, int x, int y, int frame) {
  TImgList* set = slots_.Get(h);
  if (!set) return;
  if (const SpriteFrame* f = set->UseFrame(frame)) {
    // The source palette goes along because its top byte holds each colour's luminance, which the
    // 16-bit palette has no room for.
    BlitSpritePixelAlpha(x, y, f, set->Palette(), set->File().SourcePalette().data());
  }
}

void TImgLib::SetColor(int h, int r, int g, int b, int level) {
  if (TImgList* set = slots_.Get(h)) set->SetColor(r, g, b, level);
}

int TImgLib::GetFrameCount(int h) const {
  const TImgList* set = slots_.Get(h);
  return set ? set->Header().frames : 0;
}

int TImgLib::GetDirections(int h) const {
  const TImgList* set = slots_.Get(h);
  return set ? set->Header().directions : 0;
}

int TImgLib::GetFramesPerDirection(int h) const {
  // Slot 0, handles outside the slots and a slot never used (an empty set,
  // no directions) answer 1; a freed set (frame count 0) answers 0, and so
  // does a set of fewer frames than directions.
  const TImgList* set = slots_.Get(h);
  // This test also guards the division below; 24 frames in 8 directions give 3.
  if (!set || set->Header().directions <= 0) return 1;
  return set->Header().frames / set->Header().directions;
}

int TImgLib::GetInterval(int h) const {
  const TImgList* set = slots_.Get(h);
  // A stored interval of 0 is answered as 1, so a caller can divide by it.
  return set && set->Header().interval != 0 ? set->Header().interval : 1;
}
