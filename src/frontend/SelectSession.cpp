#include "frontend/SelectSession.h"

#include <cstdlib>
#include <cstring>

constinit TWvSelectSession SelectSession;

void TWvSelectSession::Init() {}

void TWvSelectSession::Run() {}
void TWvSelectSession::Draw() {}
void TWvSelectSession::ClearMessage() {}
void TWvSelectSession::Refresh() {}

const char* TWvSelectSession::AddSession(const char* name) {
  if (sessions_.count >= 0 && sessions_.count < TSessionTable::kRows)
    ParseSessionName(name, sessions_.rows[sessions_.count]);
  return name;
}

namespace {

// The part of text up to the next '&' (or its end); text moves past the '&'.
void TakePart(const char*& text, char* out, std::size_t field, bool& present) {
  std::memset(out, 0, field);
  present = text != nullptr;
  if (!text) return;
  const char* amp = std::strchr(text, '&');
  const std::size_t length = amp ? static_cast<std::size_t>(amp - text) : std::strlen(text);
  std::memcpy(out, text, length < field - 1 ? length : field - 1);
  text = amp ? amp + 1 : nullptr;
}

std::int32_t Number(const char* text, bool present) {
  return present ? static_cast<std::int32_t>(std::strtol(text, nullptr, 10)) : 0;
}

}  // namespace

void TWvSelectSession::ParseSessionName(const char* name, SessionRecord& row) {
  const char* text = name;
  bool present = false;
  TakePart(text, row.hostName, sizeof row.hostName, present);
  TakePart(text, row.mapName, sizeof row.mapName, present);
  char number[32];
  TakePart(text, number, sizeof number, present);
  row.mode = Number(number, present);
  TakePart(text, number, sizeof number, present);
  row.killLimit = Number(number, present);
}
