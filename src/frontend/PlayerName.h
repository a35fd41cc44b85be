// The one rule for a character's name, whether typed on the creation
// screen, read from the saved list or taken from the login name: 1 to 31
// bytes (an empty name is what the score and the session list leave for "no
// player"); no control byte (below 0x20, or 0x7F) and no "&", which
// separates the fields of a session name; a byte of 0x80 or more only as
// one of a pair of 0xA1..0xFE (a GB2312 character).
//
// And the rules for a name in a game: the joiner's own look at the names
// and the host's seating ask the same questions, whether two names are one
// to whoever reads them, and whether a name would speak for another in the
// chat box.
#pragma once

#include <string_view>

class TFont16;
class TFontfx;

inline constexpr std::size_t kPlayerNameMax = 31;

bool IsValidPlayerName(std::string_view name);

// True when the two names read alike wherever the game draws a name: the
// chat lines, the labels over the characters and the result lines use the
// 16-dot font and the 20-dot one. A name is taken as those fonts draw it,
// character by character: what draws nothing (a blank, the full-width
// space, a byte of 0x80 to 0xA0, a glyph the font lacks or leaves empty) is
// blank; blanks at either end do not show and a run of blanks shows as its
// width; a small mark (a dot, a comma, an accent or tick standing alone)
// reads as nothing. Two characters read alike when one font draws them
// with one glyph (the 20-dot font draws a printable ASCII byte with its
// full-width form's glyph), or when a reader takes both for one Latin
// letter or digit: the full-width forms, the Greek, Cyrillic and pinyin
// letters, Roman numerals that look like one, 0 as O or o, and 1, l, I and
// | as one stroke. Case stays: "alice" and "Alice" are two names, "AIice"
// and "Alice" one. Each font is asked only when it is loaded whole; the
// 20-dot font's mapping of the codes is asked always.
bool PlayerNamesLookAlike(std::string_view a, std::string_view b);
// The same with the fonts given (null: not asked).
bool PlayerNamesLookAlike(std::string_view a, std::string_view b, const TFont16* font16, const TFontfx* fontfx);

// True when the name holds what a chat line puts between a name and its
// words (" 说 : "), so that its lines would show as another's: a character
// that reads as 说, then blanks or none, then one that reads as a colon
// (":", the full-width one, the ratio sign), read as above. A character
// screen makes such a name and the list keeps it; no game seats it.
bool PlayerNameHoldsChatSeparator(std::string_view name);
bool PlayerNameHoldsChatSeparator(std::string_view name, const TFont16* font16, const TFontfx* fontfx);
