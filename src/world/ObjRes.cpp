/*
 * Loads one sprite and one shadow named by an ini file, steps a frame counter on the system tick
 * clock, and draws both pictures through a table of function pointers. Load fills the handles and
 * takes the frame layout from the sprite alone. NextFrame and PrevFrame move the counter, and the
 * draw methods combine it with a direction into a frame number. A zero handle turns the matching
 * draw call into nothing, so an object without a picture needs no special handling by its callers.
 */
#include "world/ObjRes.h"

#include <cstring>
#include <string_view>

#include "engine/FileRefusal.h"
#include "engine/Files.h"
#include "engine/MemIni.h"
#include "engine/WvDebug.h"
#include "media/MpcLib.h"
#include "media/ShdLib.h"
#include "platform/Clock.h"
#include "world/Obj.h"
#include "world/ViewAngle.h"

namespace {

// The lambdas capture nothing, which is what lets them convert to the plain function pointers of
// the table.
constexpr ObjDrawSteps kDefaultDrawSteps{
    [](int h, int x, int y, int frame, int brightness) { MpcLib.Draw(h, x, y, frame, brightness); },
    [](int h, int x, int y, int frame, int brightness) { MpcLib.DrawAlpha(h, x, y, frame, brightness); },
    [](int h, int x, int y, int frame) { MpcLib.DrawPixelAlpha(h, x, y, frame); },
    [](int h, int x, int y, int frame) { MpcLib.DrawOutline(h, x, y, frame); },
    [](int h, int x, int y, int frame) { ShdLib.Draw(h, x, y, frame); },
    [](int c, int r) { return Sight.GetCellState(c, r); },
    [](int x, int y) { return Sight.GetPixelState(x, y); },
};
// The working copy that drawing goes through; the constant above stays unchanged, so the table can
// be restored from it.
constinit ObjDrawSteps g_drawSteps = kDefaultDrawSteps;

int Handle(const TObjRes::Entry& e) { return static_cast<int>(e.handle); }

}  // namespace

ObjDrawSteps& ObjDrawStepTable() { return g_drawSteps; }
const ObjDrawSteps& ObjDefaultDrawSteps() { return kDefaultDrawSteps; }

int TObjRes::Load(const char* resourceFile) {
  // The old handles are released before they can be overwritten. This precedes the name check, so
  // a refused name leaves the object empty, not with its former picture.
  if (loaded) Free();
  if (!IsPlainObjName(resourceFile)) return 0;
  SetDataDir("\\ini\\objres");
  TMemIni ini;
  if (!ini.Load(resourceFile)) return 0;
  // A file that holds nothing is refused as one that is not there.
  if (const char* why = ini.Blank()) {
    LogRefusedFile(resourceFile, why);
    return 0;
  }
  char imageName[32] = {};
  char shadowName[32] = {};
  ini.ReadString("Common", "Image", "", imageName, sizeof imageName);
  ini.ReadString("Common", "Shade", "", shadowName, sizeof shadowName);
  // The names come from a data file: only plain names in the object folder.
  if (imageName[0] && !IsPlainObjName(imageName)) {
    DebugLog("TObjRes::Load(%s) Image=%s refused", resourceFile, imageName);
    imageName[0] = 0;
  }
  if (shadowName[0] && !IsPlainObjName(shadowName)) {
    DebugLog("TObjRes::Load(%s) Shade=%s refused", resourceFile, shadowName);
    shadowName[0] = 0;
  }
  std::memcpy(image.name, imageName, sizeof image.name);
  std::memcpy(shadow.name, shadowName, sizeof shadow.name);
  // The ini had to be read from its own folder first; from here on names are looked up among the
  // pictures.
  SetDataDir("\\mpc\\object");
  image.handle = static_cast<std::uint32_t>(MpcLib.Load(image.name));
  shadow.handle = static_cast<std::uint32_t>(ShdLib.Load(shadow.name));
  current = 0;
  frame = 0;
  timer = plat::GetTickCount();
  const int h = Handle(image);
  directions = MpcLib.GetDirections(h);
  // Zero frames is the mark of a missing sprite that HasFrames, NextFrame, PrevFrame and
  // SetLastFrame test for.
  framesPerDirection = h ? MpcLib.GetFramesPerDirection(h) : 0;
  interval = MpcLib.GetInterval(h);
  // Set even when both handles are zero: it records that the ini was read, not that there is a
  // picture.
  loaded = 1;
  return 1;
}

void TObjRes::Free() {
  MpcLib.Free(Handle(image));
  ShdLib.Free(Handle(shadow));
  image = Entry{};
  shadow = Entry{};
  loaded = 0;
  current = 0;
  frame = 0;
  timer = 0;
  directions = 8;
  framesPerDirection = 0;
  interval = 1;
}

// Frames lie direction after direction: with 6 per direction, direction 2 at frame 3 gives 6 * 2 +
// 3 = 15.
int TObjRes::FrameNumber(int direction) const {
  const int d = direction >= 0 && direction < directions ? direction : 0;
  return framesPerDirection * d + frame;
}

void TObjRes::Draw(int x, int y, int direction, int brightness) const {
  if (image.handle) g_drawSteps.sprite(Handle(image), x, y, FrameNumber(direction), brightness);
}

void TObjRes::DrawFade(int x, int y, int direction, int fadeLevel) const {
  if (image.handle) g_drawSteps.fade(Handle(image), x, y, FrameNumber(direction), fadeLevel);
}

void TObjRes::DrawPixelAlpha(int x, int y, int direction) const {
  if (image.handle) g_drawSteps.pixelAlpha(Handle(image), x, y, FrameNumber(direction));
}

// The shadow has no layout of its own; it is drawn with the sprite's frame number, so its frames
// must be in the same order.
void TObjRes::DrawShadow(int x, int y, int direction) const {
  if (shadow.handle) g_drawSteps.shadow(Handle(shadow), x, y, FrameNumber(direction));
}

void TObjRes::DrawOutline(int x, int y, int direction) const {
  if (image.handle) g_drawSteps.outline(Handle(image), x, y, FrameNumber(direction));
}

int TObjRes::NextFrame() {
  // Without frames there is nothing to play: every run is over at once.
  if (framesPerDirection <= 0) {
    frame = 0;
    return 1;
  }
  const std::uint32_t now = plat::GetTickCount();
  // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 is 32
  // ms. The interval must be exceeded, so 100 moves on at 101 ms.
  if (now - timer <= static_cast<std::uint32_t>(interval)) return 0;
  // Restarting from now means a late call moves one frame and does not catch up on those missed.
  timer = now;
  if (++frame < framesPerDirection) return 0;
  frame = 0;
  return 1;
}

int TObjRes::PrevFrame() {
  if (framesPerDirection <= 0) {
    frame = 0;
    return 1;
  }
  const std::uint32_t now = plat::GetTickCount();
  if (now - timer <= static_cast<std::uint32_t>(interval)) return 0;
  timer = now;
  // Played backwards, a run ends on stepping below frame 0, and the counter wraps to the last
  // frame.
  if (--frame >= 0) return 0;
  frame = framesPerDirection - 1;
  return 1;
}

void TObjRes::SetFirstFrame() { frame = 0; }

void TObjRes::SetLastFrame() { frame = framesPerDirection > 0 ? framesPerDirection - 1 : 0; }

int TObjRes::Height() const { return MpcLib.GetHeight(Handle(image)); }
