#include "interface/TvWindow.h"

#include <cstring>
#include <string>

#include "engine/FileRefusal.h"
#include "engine/IniFile.h"
#include "engine/WvDebug.h"
#include "media/ImgLib.h"
#include "media/WavLib.h"

namespace {

constexpr char kSection[] = "Init";

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// One component of a colour text: blanks, a sign, digits up to the first
// other character, from `from` up to `end`; only the low 8 bits of the
// number count, however long it is.
std::uint8_t ColourComponent(const char* from, const char* end) {
  const char* p = from;
  while (p < end && IsBlank(*p)) ++p;
  bool negative = false;
  if (p < end && (*p == '+' || *p == '-')) negative = *p++ == '-';
  std::uint32_t value = 0;  // modulo 2^32 keeps the low 8 bits exact
  for (; p < end && *p >= '0' && *p <= '9'; ++p) value = value * 10u + static_cast<std::uint32_t>(*p - '0');
  if (negative) value = 0u - value;
  return static_cast<std::uint8_t>(value & 0xFFu);
}

}  // namespace

TvWindow::TvWindow() : Id(NextId) { NextId = WrapAdd(NextId, 1); }

TvWindow::~TvWindow() = default;

int TvWindow::Init(const char* file) {
  TMyIniFile ini;
  if (!OpenLayout(ini, "TvWindow", file)) return 0;
  ReadCaption(ini);
  ReadPlace(ini);
  Image = LoadImageKey(ini, "Image");
  Sound = LoadSoundKey(ini, "Sound");
  ReadColor(ini);
  Visible = 1;
  return 1;
}

void TvWindow::Paint() {
  if (Visible) {
    DrawSelf();
    if (FirstChild) FirstChild->Paint();
  }
  if (Next) Next->Paint();
}

void TvWindow::DrawSelf() { ImgLib.Draw(Image, Rect.left, Rect.top, 0); }

void TvWindow::Update(const WvMsg& msg) {
  if (Visible) {
    HandleMessage(msg);
    if (FirstChild) FirstChild->Update(msg);
  }
  if (Next) Next->Update(msg);
}

void TvWindow::HandleMessage(const WvMsg&) {}

void TvWindow::Layout(std::int32_t x, std::int32_t y) {
  Rect.left = WrapAdd(x, Left);
  Rect.top = WrapAdd(y, Top);
  Rect.right = WrapAdd(Rect.left, Width);
  Rect.bottom = WrapAdd(Rect.top, Height);
  if (FirstChild) FirstChild->Layout(Rect.left, Rect.top);
  if (Next) Next->Layout(x, y);
}

bool TvWindow::Reaches(const TvWindow* from, const TvWindow* to) {
  // The trees are kept free of loops, so this walk ends.
  for (const TvWindow* w = from; w; w = w->Next) {
    if (w == to) return true;
    if (w->FirstChild && Reaches(w->FirstChild, to)) return true;
  }
  return false;
}

void TvWindow::AddSibling(TvWindow* w) {
  if (!w) return;
  TvWindow* last = this;
  while (last->Next) last = last->Next;
  // A widget that leads back to the end of the chain (itself, one already
  // in the chain, or an ancestor) would make the walks run forever.
  if (Reaches(w, last)) return;
  last->Next = w;
}

void TvWindow::AddChild(TvWindow* w) {
  if (!w) return;
  if (FirstChild) {
    FirstChild->AddSibling(w);
  } else if (!Reaches(w, this)) {
    FirstChild = w;
  }
}

int TvWindow::HitTest(std::int32_t x, std::int32_t y) const {
  return Rect.left <= x && x < Rect.right && Rect.top <= y && y < Rect.bottom ? 1 : 0;
}

void TvWindow::Show() { Visible = 1; }
void TvWindow::Hide() { Visible = 0; }

void TvWindow::ParseColor(const char* text, TvColor& color) {
  if (!text) return;
  const char* end = text + std::strlen(text);
  const char* first = std::strchr(text, ',');
  if (!first) return;
  color.r = ColourComponent(text, first);
  const char* second = std::strchr(first + 1, ',');
  if (!second) return;
  color.g = ColourComponent(first + 1, second);
  color.b = ColourComponent(second + 1, end);
}

int TvWindow::OpenLayout(TMyIniFile& ini, const char* cls, const char* file) {
  if (!file || !ini.Open(file)) {
    DebugLog("%s::Init(%s) Open Error", cls, file ? file : "");
    Visible = 0;
    return 0;
  }
  // A layout without a section places nothing: the widget is left out.
  if (const char* why = ini.Blank()) {
    LogRefusedFile(file, why);
    Visible = 0;
    return 0;
  }
  return 1;
}

void TvWindow::ReadPlace(const TMyIniFile& ini) {
  Left = ini.ReadInteger(kSection, "Left", 0);
  Top = ini.ReadInteger(kSection, "Top", 0);
  Width = ini.ReadInteger(kSection, "Width", 0);
  Height = ini.ReadInteger(kSection, "Height", 0);
}

void TvWindow::ReadCaption(const TMyIniFile& ini) { ini.ReadString(kSection, "Caption", "", Caption, kCaptionSize); }

void TvWindow::ReadColor(const TMyIniFile& ini) {
  // Read whole: a number of any length still gives its low 8 bits.
  const std::string text = ini.ReadString(kSection, "Color", "");
  ParseColor(text.c_str(), Color);
}

void TvWindow::ReadName(const TMyIniFile& ini, const char* key, char (&name)[kNameSize]) {
  ini.ReadString(kSection, key, "", name, kNameSize);
}

int TvWindow::LoadImageKey(const TMyIniFile& ini, const char* key) {
  char name[kNameSize];
  ReadName(ini, key, name);
  return name[0] ? ImgLib.Load(name) : 0;
}

int TvWindow::LoadSoundKey(const TMyIniFile& ini, const char* key) {
  char name[kNameSize];
  ReadName(ini, key, name);
  return name[0] ? WavLib.Load(name) : 0;
}

void TvWindow::PlaySound(std::int32_t handle) const {
  if (handle) WavLib.Play(handle, 0, 0, 0);
}

void TvWindow::Post(std::int32_t code, std::int32_t p1, std::int32_t p2) const {
  MessageQueue.Post(Id, code, p1, p2, 0);
}
