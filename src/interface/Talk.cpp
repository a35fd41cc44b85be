/*
 * Runs a dialogue as a small state machine over PageText. ShowText or LoadPage fills the buffer
 * and ResetPage rewinds it. Each frame DrawText replays the current screenful from ChunkStart and
 * leaves ReadPos and TextColor where it stopped. Advance turns those into the next ChunkStart and
 * ChunkColor, or loads the next page once PageDone is set, so a second turn before the next draw
 * skips no text. Closed gates drawing and messages.
 */
#include "interface/Talk.h"

#include <cstdio>
#include <cstring>

#include "engine/DInput.h"
#include "engine/DxDraw.h"
#include "engine/Files.h"
#include "engine/IniFile.h"
#include "engine/WvDebug.h"
#include "media/Fontfx.h"
#include "script/Script.h"

TWvTalk Talk;

namespace {

constexpr TalkFont kDefaultFont{
    [](std::uint16_t colour) { Fontfx.SetColor(colour); },
    [](int x, int y, std::uint8_t code, std::uint8_t lead) { Fontfx.DrawChar(x, y, code, lead); },
    [] { return Fontfx.GlyphWidth(); },
};
// The working table is a separate copy, so replacing its entries leaves kDefaultFont intact for
// restoring them.
constinit TalkFont g_font = kDefaultFont;

// Tag keywords and colour names, compared letter case counting.
constexpr int kColorTag = 1, kEnterTag = 2;
struct Keyword {
  const char* name;
  int number;
};
// Numbers start at 1 because RunTag uses 0 for a word that matches nothing.
constexpr Keyword kKeywords[] = {{"color", kColorTag}, {"enter", kEnterTag}};

struct NamedColour {
  const char* name;
  int r, g, b;
};
constexpr NamedColour kColours[] = {
    {"Black", 0, 0, 0},       {"White", 255, 255, 255}, {"Red", 255, 0, 0},    {"Green", 0, 255, 0},
    {"Blue", 0, 0, 255},      {"Yellow", 255, 255, 0},  {"Pink", 255, 0, 255}, {"Cyan", 0, 255, 255},
};

bool IsLetter(int c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Cuts to size - 1 bytes, always ends in a NUL and takes null as empty text. The two buffers must
// not overlap.
void Copy(char* to, std::size_t size, const char* from) { std::snprintf(to, size, "%s", from ? from : ""); }

}  // namespace

TalkFont& TalkFontTable() { return g_font; }
const TalkFont& TalkDefaultFont() { return kDefaultFont; }

void TWvTalk::Init() {
  SetDataDir("\\ini\\ui\\dialog");
  Window2.Init("Window2.ini");
  Head_1.Init("Head_1.ini");
  Head_2.Init("Head_2.ini");
  PageText[0] = '\0';
  TalkName[0] = '\0';
  Length = 0;
  Closed = 1;
  // The text area is derived from the frame, so Window2 must be loaded first: a 360 by 130 frame
  // leaves 300 by 100.
  WrapWidth = WrapSub(Window2.Width(), kFrameWidth);
  MaxHeight = WrapSub(Window2.Height(), kFrameHeight);
}

void TWvTalk::ShowText(const char* text) {
  Copy(PageText, sizeof PageText, text);
  // The conversation's name stays: a closed dialogue has none, so a text
  // said after it is a page of its own.
  Page = 1;
  ResetPage();
}

void TWvTalk::StartTalk(const char* name) {
  Copy(TalkName, sizeof TalkName, name);
  Page = 1;
  LoadPage();
}

// Page 2 reads the keys "2" and "head2". Without a head key no portrait is set, and that side
// keeps what it had.
void TWvTalk::LoadPage() {
  if (!TalkName[0]) {
    Close();
    return;
  }
  Script.SetMapDir();
  // A missing file reads as empty: no page, the dialogue closes.
  TMyIniFile ini;
  ini.Open("Talk.txt");
  char key[16];
  std::snprintf(key, sizeof key, "%d", static_cast<int>(Page));
  ini.ReadString(TalkName, key, "", PageText, sizeof PageText);
  char head[kNameSize];
  std::snprintf(key, sizeof key, "head%d", static_cast<int>(Page));
  ini.ReadString(TalkName, key, "", head, sizeof head);
  if (head[0]) {
    // The name comes from the text file and becomes part of a path, so only a plain one is loaded;
    // a refused one costs the portrait, not the page.
    if (IsPlainScriptName(head)) {
      SetDataDir("\\mpc\\portrait");
      ((Page & 1) ? Head_1 : Head_2).SetImage(head);
    } else {
      DebugLog("TWvTalk::LoadPage(%s) refused the portrait \"%s\"", TalkName, head);
    }
  }
  if (PageText[0]) ResetPage();
  else Close();
}

void TWvTalk::ResetPage() {
  Length = static_cast<std::int32_t>(strnlen(PageText, sizeof PageText - 1));
  ChunkStart = 0;
  ReadPos = 0;
  TextColor = 0;
  ChunkColor = 0;
  PageDone = 0;
  // One glyph width serves as both character advance and line height.
  Step = g_font.charWidth();
  g_font.setColor(0);
  // Without room for a line no screenful would ever show anything or end,
  // and the script waiting on the dialogue would wait for ever.
  if (MaxHeight <= 0) {
    DebugLog("TWvTalk::ResetPage(%d) No Text Area", static_cast<int>(MaxHeight));
    Close();
    return;
  }
  Closed = 0;
}

void TWvTalk::Close() {
  Head_1.ClearImage();
  Head_2.ClearImage();
  PageText[0] = '\0';
  TalkName[0] = '\0';
  Length = 0;
  Page = 1;
  Closed = 1;
}

void TWvTalk::CloseIfOpen() {
  if (!Closed) Close();
}

void TWvTalk::Layout(const WvRect& view) {
  const NkPoint origin{view.left, view.top};
  Head_1.Layout(&origin);
  Head_2.Layout(&origin);
  Window2.Layout(&origin);
}

// The odd or even choice of portrait must match LoadPage, which sets the image on that side only.
void TWvTalk::Draw() {
  if (Closed) return;
  ((Page & 1) ? Head_1 : Head_2).Draw();
  Window2.Draw();
  DrawText();
}

// The unsigned cast matters: where char is signed, a lead byte such as 0xB0 would turn negative
// and fail the 0xA1 test in DrawText.
int TWvTalk::ByteAt(std::int32_t i) const {
  return i >= 0 && i < Length ? static_cast<unsigned char>(PageText[i]) : 0;
}

void TWvTalk::SetColor(std::int32_t colour) {
  TextColor = colour;
  g_font.setColor(static_cast<std::uint16_t>(colour));
}

// With WrapWidth 300 and Step 20 a line takes 15 characters, single bytes included; with MaxHeight
// 100 lines start at 0, 20, 40, 60 and 80, and the pen at 100 ends the screenful.
void TWvTalk::DrawText() {
  ReadPos = ChunkStart;
  PenX = 0;
  PenY = 0;
  SetColor(ChunkColor);
  const WvRect& frame = Window2.Rect();
  const int x0 = WrapAdd(frame.left, kTextLeft), y0 = WrapAdd(frame.top, kTextTop);
  for (;;) {
    const int c = ByteAt(ReadPos);
    if (c == 0) {
      PageDone = 1;
      return;
    }
    // The end, control bytes and tags are handled before the height test, so a page whose last
    // screenful is exactly full ends there instead of needing a blank one.
    if (c < 0x20) {
      ++ReadPos;
      continue;
    }
    if (c == '<') {
      RunTag();
      continue;
    }
    if (PenY >= MaxHeight) return;  // the screenful is full; ReadPos stays on c
    if (c >= 0xA1) {
      const int second = ByteAt(ReadPos + 1);
      if (second == 0) {
        // A character cut in half at the end of the page: dropped.
        ReadPos = Length;
        PageDone = 1;
        return;
      }
      g_font.drawChar(WrapAdd(x0, PenX), WrapAdd(y0, PenY), static_cast<std::uint8_t>(second),
                      static_cast<std::uint8_t>(c));
      ReadPos += 2;
    } else {
      g_font.drawChar(WrapAdd(x0, PenX), WrapAdd(y0, PenY), static_cast<std::uint8_t>(c), 0);
      ++ReadPos;
    }
    PenX = WrapAdd(PenX, Step);
    if (PenX >= WrapWidth) {
      PenX = 0;
      PenY = WrapAdd(PenY, Step);
    }
  }
}

// For "<color=Yellow>" the first call stops at "=", the second skips it and stops at ">", which
// stays unread for RunTag. Letters past the 31st are consumed but dropped.
void TWvTalk::ReadWord(char (&word)[kNameSize]) {
  int n = 0;
  for (int c = ByteAt(ReadPos); c != 0 && c != '>' && !IsLetter(c); c = ByteAt(ReadPos)) ++ReadPos;
  for (int c = ByteAt(ReadPos); IsLetter(c); c = ByteAt(ReadPos)) {
    if (n < kNameSize - 1) word[n++] = static_cast<char>(c);
    ++ReadPos;
  }
  word[n] = '\0';
}

void TWvTalk::RunTag() {
  ++ReadPos;  // the "<"
  char word[kNameSize];
  ReadWord(word);
  int number = 0;
  for (const Keyword& k : kKeywords) {
    if (std::strcmp(word, k.name) == 0) number = k.number;
  }
  if (number == kColorTag) {
    char name[kNameSize];
    ReadWord(name);
    for (const NamedColour& colour : kColours) {
      if (std::strcmp(name, colour.name) == 0) SetColor(DDRGB16(colour.r, colour.g, colour.b));
    }
  } else if (number == kEnterTag) {
    // Right after a line that filled up and wrapped, this leaves an empty line.
    PenX = 0;
    PenY = WrapAdd(PenY, Step);
  }
  // Unknown words and colours change nothing but are still skipped here.
  for (int c = ByteAt(ReadPos); c != 0; c = ByteAt(ReadPos)) {
    ++ReadPos;
    if (c == '>') break;
  }
}

void TWvTalk::Advance() {
  if (PageDone) {
    Page = WrapAdd(Page, 1);
    LoadPage();
    return;
  }
  // The next frame draws the following screenful, in the colour in effect
  // where it begins.
  ChunkStart = ReadPos;
  ChunkColor = TextColor;
}

void TWvTalk::HandleMessage(WvMsg& message) {
  if (Closed) return;
  switch (message.code) {
    case WvMsgCode::KeyDown:
    case WvMsgCode::LButtonDown:
    case WvMsgCode::RButtonDown:
    case WvMsgCode::MouseMove:
      Advance();
      break;
    case WvMsgCode::KeyHeld:
      // Skips the rest of the page whatever PageDone says; a Say without a conversation name
      // closes.
      if (message.p1 == DIKey::Escape) {
        Page = WrapAdd(Page, 1);
        LoadPage();
      }
      break;
    default:
      break;
  }
}
