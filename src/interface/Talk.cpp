#include "interface/Talk.h"

#include <cstdio>
#include <cstring>

#include "engine/DInput.h"
#include "engine/DxDraw.h"
#include "engine/IniFile.h"
#include "media/Font16.h"
#include "script/Script.h"
#include "world/Map.h"

constinit TWvTalk Talk;

void TWvTalk::Init() {}
void TWvTalk::Layout(const WvRect&) {}

namespace {

void CopyText(char* to, std::size_t size, const char* from) {
  std::snprintf(to, size, "%s", from ? from : "");
}

}  // namespace

void TWvTalk::ShowText(const char* text) {
  CopyText(PageText, sizeof PageText, text);
  TalkName[0] = '\0';
  Page = 1;
  Closed = 0;
}

void TWvTalk::StartTalk(const char* name) {
  CopyText(TalkName, sizeof TalkName, name);
  Page = 1;
  LoadPage();
}

void TWvTalk::LoadPage() {
  if (!TalkName[0]) {
    Close();
    return;
  }
  Script.SetMapDir();
  TMyIniFile ini;
  ini.Open("Talk.txt");
  char key[16];
  std::snprintf(key, sizeof key, "%d", static_cast<int>(Page));
  ini.ReadString(TalkName, key, "", PageText, sizeof PageText);
  if (PageText[0]) Closed = 0;
  else Close();
}

void TWvTalk::Close() {
  PageText[0] = '\0';
  TalkName[0] = '\0';
  Page = 1;
  Closed = 1;
}

void TWvTalk::CloseIfOpen() {
  if (!Closed) Close();
}

void TWvTalk::HandleMessage(WvMsg& message) {
  if (Closed) return;
  const bool click = message.code == WvMsgCode::LButtonDown;
  const bool key =
      message.code == WvMsgCode::KeyDown && (message.p1 == DIKey::Space || message.p1 == DIKey::Enter);
  if (!click && !key) return;
  if (!TalkName[0]) {
    Close();
    return;
  }
  ++Page;
  LoadPage();
}

void TWvTalk::Draw() {
  if (Closed) return;
  const WvRect view = Map.GetViewRect();
  // A dark band at the foot of the view, above the bottom bar (which the
  // panel manager draws over the dialogue), with the text in white.
  constexpr int kBar = 60;
  const int bottom = view.bottom - kBar, top = bottom - 80;
  const std::uint16_t band = DDRGB16(24, 20, 16);
  for (int y = top; y < bottom; ++y) DDHLine(view.left, view.right - 1, y, band);
  DDHLine(view.left, view.right - 1, top, DDRGB16(200, 170, 90));
  Font16.SetColor(0xFFFF);
  Font16.SetTextArea(view.Width() - 40, 20);
  Font16.TextOut(view.left + 20, top + 10, PageText);
}
