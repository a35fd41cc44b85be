/*
 * Loads shadow sets into shared, counted slots and draws their frames, darkened or solid as the
 * option ShadowTrans says.
 */
#include "media/ShdLib.h"

#include <string>

#include "engine/Blit.h"
#include "engine/Files.h"
#include "engine/WvDebug.h"
#include "media/CellAnchor.h"
#include "world/Option.h"

constinit TShdLib ShdLib;

int TShdLib::Load(std::string_view name) {
  if (name.empty()) return 0;
  bool full = false;
  const int h = slots_.Acquire<TShdList>(MakeDataPath(name), [&](int, TShdList& set) { return set.SetName(name); },
                                         &full);
  // SetName itself logs a path that is too long, so only a full table is reported here.
  if (full) DebugLog("TShdLib::Load(%s) Fail", std::string(name).c_str());
  return h;
}

void TShdLib::Free(int h) {
  slots_.Release(h, [](TShdList& set) { set.Free(); });
}

void TShdLib::Draw(int h, int x, int y, int frame) {
  TShdList* set = slots_.Get(h);
  if (!set) return;
  const SpriteFrame* f = set->UseFrame(frame);
  if (!f) return;
  // Read after UseFrame, which may just have loaded the file; until then the sizes are 0.
  const ShdHeader& head = set->Header();
  AnchorOnCell(head.width, head.height, head.bottom, x, y);
  if (Option.ShadowTrans) BlitShadowDark(x, y, f);
  else BlitShadowSolid(x, y, f);
}
