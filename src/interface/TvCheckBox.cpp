/*
 * Flips and reports a two-state box; the new state is stored before the post, so a receiver can
 * read it from Checked.
 */
#include "interface/TvCheckBox.h"

#include "engine/IniFile.h"
#include "media/ImgLib.h"

TvCheckBox::~TvCheckBox() = default;

int TvCheckBox::Init(const char* file) {
  TMyIniFile ini;
  if (!OpenLayout(ini, "TvCheckBox", file)) return 0;
  ReadPlace(ini);
  Checked = ini.ReadInteger("Init", "Checked", 0);
  Image = LoadImageKey(ini, "Image");
  Sound = LoadSoundKey(ini, "Sound");
  Visible = 1;
  return 1;
}

void TvCheckBox::DrawSelf() { ImgLib.Draw(Image, Rect.left, Rect.top, Checked ? 0 : 1); }

void TvCheckBox::HandleMessage(const WvMsg& msg) {
  if (msg.code == WvMsgCode::LButtonDown) OnClick(msg.p1, msg.p2);
}

void TvCheckBox::OnClick(std::int32_t x, std::int32_t y) {
  if (!HitTest(x, y)) return;
  // The layout may give any nonzero value for checked; from the first flip on it is 0 or 1.
  Checked = Checked ? 0 : 1;
  Post(WvMsgCode::CheckToggled);
  PlaySound(Sound);
}
