// Text of the network game's trace lines (the headless build's trace file,
// read by the end-to-end tests): names and result lines in UTF-8.
#pragma once

#include <string>

#include "engine/Gb2312.h"

inline std::string NetTraceText(const char* gbText) {
  std::string out;
  if (!gbText || !gb::ToUtf8(gbText, out)) out.assign(1, '?');
  return out;
}
