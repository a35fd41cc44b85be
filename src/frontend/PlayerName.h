// The one rule for a character's name, whether typed on the creation
// screen, read from the saved list or taken from the login name: 1 to 31
// bytes (an empty name is what the score and the session list leave for "no
// player"); no control byte (below 0x20, or 0x7F) and no "&", which
// separates the fields of a session name; a byte of 0x80 or more only as
// one of a pair of 0xA1..0xFE (a GB2312 character).
//
// And the one rule for two names that are one on the screen: the joiner's
// own look at the names and the host's seating ask the same question.
#pragma once

#include <string_view>

class TFont16;
class TFontfx;

inline constexpr std::size_t kPlayerNameMax = 31;

bool IsValidPlayerName(std::string_view name);

// True when the two names show alike wherever the game draws a name: the
// chat lines, the labels over the characters and the result lines use the
// 16-dot font and the 20-dot one. A name is taken as those fonts draw it,
// character by character: what draws nothing (a blank, the full-width
// space, a glyph the font lacks or leaves empty) is blank, and two codes
// drawn with one glyph are one (the 20-dot font draws a printable ASCII
// byte with its full-width form's glyph). Blanks at either end do not show;
// a run of blanks shows as its width. Each font is asked only when it is
// loaded whole; the 20-dot font's mapping of the codes is asked always.
bool PlayerNamesLookAlike(std::string_view a, std::string_view b);
// The same with the fonts given (null: not asked).
bool PlayerNamesLookAlike(std::string_view a, std::string_view b, const TFont16* font16, const TFontfx* fontfx);
