/*
 * Draws a text buffer in the font that Font selects. The font objects are shared, so every draw
 * sets colour and text area again before writing.
 */
#include "interface/TvLabel.h"

#include <cstdio>
#include <cstring>

#include "engine/IniFile.h"
#include "media/Font12.h"
#include "media/Font16.h"
#include "media/Fontfx.h"

TvLabel::~TvLabel() = default;

int TvLabel::Init(const char* file) {
  TMyIniFile ini;
  if (!OpenLayout(ini, "TvLabel", file)) return 0;
  ReadPlace(ini);
  Font = ini.ReadInteger("Init", "Font", 12);
  ReadColor(ini);
  ini.ReadString("Init", "Text", "", Text, kTextSize);
  Visible = 1;
  return 1;
}

void TvLabel::DrawSelf() {
  TFontStyle* style = nullptr;
  switch (Font) {
    case 12: style = &Font12; break;
    case 16: style = &Font16; break;
    case 20: style = &Fontfx; break;
    // Leaves before the null style is used; the default case of the second switch is therefore
    // always 20.
    default: return;
  }
  style->SetColorRGB(Color.r, Color.g, Color.b);
  style->SetTextArea(Width, Font);
  switch (Font) {
    case 12: Font12.TextOut(Rect.left, Rect.top, Text); break;
    case 16: Font16.TextOut(Rect.left, Rect.top, Text); break;
    default: Fontfx.TextOut(Rect.left, Rect.top, Text); break;
  }
}

void TvLabel::SetText(const char* text) {
  if (!text) text = "";
  // The bound leaves room for the NUL, and memmove lets the source lie inside Text itself.
  const std::size_t n = strnlen(text, kTextSize - 1);
  std::memmove(Text, text, n);
  Text[n] = '\0';
}

void TvLabel::SetInt(std::int32_t n) { std::snprintf(Text, sizeof Text, "%d", n); }

// The longest result, two negative ten-digit numbers, is 23 characters and fits.
void TvLabel::SetPair(std::int32_t a, std::int32_t b) { std::snprintf(Text, sizeof Text, "%d/%d", a, b); }

void TvLabel::SetColor(std::uint8_t r, std::uint8_t g, std::uint8_t b) { Color = TvColor{r, g, b}; }
