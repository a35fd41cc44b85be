// The dialogue panel: a framed window of light silk with a portrait beside
// it, in which the text of a script's Say or of a conversation's pages from
// the map's "Talk.txt" is written in the 20-dot font, one screenful at a
// time, with inline tags for colour ("<color=Yellow>") and line breaks
// ("<enter>"). Any key, a click or a move of the mouse turns to the next
// screenful, and after the last one to the next page; a held Esc skips a
// page. The scripts that opened it wait until `Closed` is 1 again.
//
// Page text is outside input: a page holds at most 1023 bytes, names and
// tag words at most 31, a tag left open ends at the end of the page, a
// lead byte without its second byte ends the page, and portraits are plain
// file names in "\mpc\portrait". Every screenful starts in the colour in
// effect where it begins, whatever the chat set between frames.
#pragma once

#include <cstdint>

#include "engine/Message.h"
#include "engine/WvTypes.h"
#include "frontend/NkPicture.h"
#include "frontend/NkWindow.h"

// The font the dialogue writes with: the 20-dot font; tests record.
struct TalkFont {
  void (*setColor)(std::uint16_t colour);
  // One character: with a lead byte of 0xA1 or more the GB2312 character
  // (lead, code), else the single byte `code`.
  void (*drawChar)(int x, int y, std::uint8_t code, std::uint8_t lead);
  // The character advance and line height.
  std::int32_t (*charWidth)();
};
TalkFont& TalkFontTable();
const TalkFont& TalkDefaultFont();

class TWvTalk {
 public:
  static constexpr int kPageSize = 1024;  // 1023 bytes and the NUL
  static constexpr int kNameSize = 32;    // 31 bytes and the NUL
  // The text area's place inside the frame and what the frame keeps free
  // around it.
  static constexpr int kTextLeft = 30, kTextTop = 15;
  static constexpr int kFrameWidth = 60, kFrameHeight = 30;

  TWvTalk() = default;
  TWvTalk(const TWvTalk&) = delete;
  TWvTalk& operator=(const TWvTalk&) = delete;

  // Loads the frame and the portraits from "\ini\ui\dialog"; closed.
  void Init();
  // A literal text (a Say): one page.
  void ShowText(const char* text);
  // The section of "Talk.txt" in the map's script folder, from page 1.
  void StartTalk(const char* name);
  void CloseIfOpen();
  // The portraits and the frame from the view's top-left corner.
  void Layout(const WvRect& view);
  // When open: the page's portrait, the frame, the text.
  void Draw();
  // Turns screenfuls and pages; never consumes the message.
  void HandleMessage(WvMsg& message);

  // Page `Page` of `TalkName`, or the end of the conversation.
  void LoadPage();
  // Starts drawing `PageText` from its beginning, in black.
  void ResetPage();
  void Close();
  // The current screenful, from `ChunkStart`.
  void DrawText();

  char PageText[kPageSize] = {};
  char TalkName[kNameSize] = {};
  std::int32_t PenX = 0;
  std::int32_t PenY = 0;
  std::int32_t Length = 0;
  std::int32_t ChunkStart = 0;
  std::int32_t ReadPos = 0;
  std::int32_t TextColor = 0;
  std::int32_t Step = 0;
  std::int32_t WrapWidth = 0;
  std::int32_t MaxHeight = 0;
  std::int32_t Page = 1;
  std::int32_t PageDone = 0;
  std::int32_t Closed = 1;
  // The colour in effect at `ChunkStart`: each drawing of a screenful
  // starts in it.
  std::int32_t ChunkColor = 0;
  NkWindow Window2;
  NkPicture Head_1;
  NkPicture Head_2;

 private:
  // The byte at i, 0 at and past the end of the page.
  int ByteAt(std::int32_t i) const;
  // From "<" up to and including the next ">" or the end.
  void RunTag();
  // The next word of ASCII letters inside a tag (at most 31 kept); empty
  // at ">" or the end.
  void ReadWord(char (&word)[kNameSize]);
  void SetColor(std::int32_t colour);
  // Screenful or page, by whether the page has been drawn to its end.
  void Advance();
};

extern TWvTalk Talk;
