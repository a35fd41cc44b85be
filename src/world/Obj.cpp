// Stand-in bodies until the map objects are built: no object takes a slot.
#include "world/Obj.h"

#include "engine/IniFile.h"

constinit TObj Obj[kObjCount];

int TObjRes::Load(const char*) {
  loaded = 1;
  return 1;
}
void TObjRes::Free() { loaded = 0; }
void TObjRes::Draw(int, int, int, int) {}
void TObjRes::DrawFade(int, int, int, int) {}
void TObjRes::DrawPixelAlpha(int, int, int) {}
void TObjRes::DrawShadow(int, int, int) {}
void TObjRes::DrawOutline(int, int, int) {}
int TObjRes::NextFrame() { return 0; }
int TObjRes::PrevFrame() { return 0; }
void TObjRes::SetFirstFrame() { frame = 0; }
void TObjRes::SetLastFrame() {}
int TObjRes::Height() const { return 0; }

int TObj::Load(TMyIniFile&, const char*) { return 0; }
int TObj::Save(TMyIniFile&, const char*) { return 0; }
int TObj::LoadRes() { return 0; }
void TObj::Free() { index = 0; }
void TObj::SetPos(int column, int row) {
  MapX = column;
  MapY = row;
}
void TObj::SetDir(int direction) { Dir = direction; }
void TObj::Update() {}
void TObj::Draw() {}
void TObj::DrawOutline() {}
void TObj::Light() {}
int TObj::CanUse() { return 0; }
void TObj::Use() {}
void TObj::TakeAway(std::uint32_t) { state = ObjState::Away; }
void TObj::ClearScript() {
  ScriptFile[0] = 0;
  savedScript[0] = 0;
}
int TObj::HasNoScript() const { return 1; }
void TObj::ClearRecord() {
  index = 0;
  state = 0;
  Kind = 0;
  Type = 1;
  Lum = 0;
  fadeLevel = 31;
  Dir = 0;
  height = 0;
  doorMotion = 0;
  soundHandle = 0;
  soundChannel = 0;
  Alpha = 0;
  timerStart = 0;
  firstDelay = 0;
  secondDelay = 0;
}
