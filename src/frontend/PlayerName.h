// The one rule for a character's name, whether typed on the creation
// screen, read from the saved list or taken from the login name: 1 to 31
// bytes (an empty name is what the score and the session list leave for "no
// player"); no control byte (below 0x20, or 0x7F) and no "&", which
// separates the fields of a session name; a byte of 0x80 or more only as
// one of a pair of 0xA1..0xFE (a GB2312 character).
#pragma once

#include <string_view>

inline constexpr std::size_t kPlayerNameMax = 31;

bool IsValidPlayerName(std::string_view name);
