// The sizes and places that the lobby's skin (LobbySkin.cpp) and its
// layouts (LobbyLayouts.cpp) share, in pixels of the 640 x 480 window.
#pragma once

namespace mkgame::lobbylook {

inline constexpr const char* kSkinFolder = "\\mpc\\ui\\lobby\\";

inline constexpr int kScreenW = 640, kScreenH = 480;
inline constexpr int kBorder = 18;
// The heading plaque: the headings stand at y 125 (110 on the creation
// screen), 20 pixels high, centred.
inline constexpr int kPlaqueLeft = 170, kPlaqueRight = 470, kPlaqueTop = 105, kPlaqueBottom = 150;
// The status band: the message lines at y 366 and 372.
inline constexpr int kStatusLeft = 60, kStatusRight = 580, kStatusTop = 362, kStatusBottom = 396;

inline constexpr int kFireW = 56, kFireH = 96, kFireFrames = 8, kFireInterval = 100;
inline constexpr int kFireTop = 50, kLeftFireX = 110, kRightFireX = kScreenW - kLeftFireX - kFireW;

inline constexpr int kButtonW = 96, kButtonH = 32, kButtonTop = 410;

// Lists: a frame with the rows' area and the bar inside it. A row holds a
// name of 31 bytes in the 16-dot font on one line (8 pixels a byte, and
// the text area wraps once the next character would reach its edge).
inline constexpr int kListW = 300, kListH = 190, kSmallListH = 100;
inline constexpr int kRowsLeft = 12, kRowsWidth = 260, kItemHeight = 20;
inline constexpr int kRowsTop = 15, kRowsHeight = 160;            // 8 rows
inline constexpr int kSmallRowsTop = 10, kSmallRowsHeight = 80;   // 4 rows
inline constexpr int kBarLeft = 276, kBarTop = 8;
inline constexpr int kBarThick = 16, kBarLong = 174, kSmallBarLong = 84, kHBarLong = kListW, kSliderLong = 24;

inline constexpr int kNameFieldW = 280, kNameFieldH = 26, kCaretW = 2, kCaretH = 16;
// The session details are written 20 pixels inside: a map name of 31 bytes
// on one line.
inline constexpr int kSessionInfoW = 300, kSessionInfoH = 200;
inline constexpr int kPortraitFrameW = 120, kPortraitFrameH = 124, kPortraitInset = 8;

}  // namespace mkgame::lobbylook
