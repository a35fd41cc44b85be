// Stand-in bodies until the script interpreter is built.
#include "script/Script.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/Files.h"
#include "engine/PackFile.h"
#include "engine/WvDebug.h"
#include "world/Map.h"
#include "world/Player.h"

constinit TScript Script;

// --- stand-in of the player's commands ------------------------------------------
// Until the interpreter is built, a script is read whole and run at once,
// statement by statement, and only the commands that give the player
// something are carried out: AddGoods, AddMagic, AddExp and AddMoney. The
// rest are skipped. The script developer replaces this block.

int WvStrings::Load(const char* fileName) {
  length = 0;
  position = 0;
  text.Free();
  if (!fileName || !fileName[0]) return 0;
  TPackFile file;
  if (!file.Open(fileName)) return 0;
  const std::int64_t size = file.Size();
  if (size < 0 || size > (1 << 20)) return 0;
  const auto n = static_cast<std::uint32_t>(size);
  if (!text.Alloc(n + 16)) return 0;
  if (file.Read(text.Data(), n) != n) {
    text.Free();
    return 0;
  }
  length = static_cast<std::int32_t>(n + 16);
  return 1;
}

int WvStrings::ReadStatement(char* out, int size) {
  if (!out || size < 2) return 0;
  const auto at = [this](std::int32_t i) -> char {
    return i >= 0 && i < length && text.Data() ? static_cast<char>(text.Data()[i]) : 0;
  };
  for (;;) {
    while (at(position) >= 1 && static_cast<unsigned char>(at(position)) <= 32) ++position;
    const char c = at(position);
    if (c == 0) return 0;
    if (c == ';') {
      ++position;
      continue;
    }
    if (c == '{' || c == '/' || c == '@') {
      const char end = c == '{' ? '}' : c == '/' ? '\n' : ':';
      while (at(position) != 0 && at(position) != end) ++position;
      if (at(position) != 0) ++position;
      continue;
    }
    int n = 0;
    while (at(position) != 0 && n < size - 1) {
      const char d = at(position++);
      out[n++] = d;
      if (d == ';') break;
    }
    out[n] = 0;
    return 1;
  }
}

namespace {

void RunStatements(TScript& s) {
  while (s.State == ScriptState::Running && s.NextStatement()) {
    if (s.handler) s.handler();
  }
  if (s.State == ScriptState::Running) s.Reset();
}

void AddGoods() {
  char name[32];
  if (Script.GetString(name, sizeof name)) Player.GetGoods(name);
}
void AddMagic() {
  char name[32];
  if (Script.GetString(name, sizeof name)) Player.LearnMagic(name);
}
void AddExp() {
  std::int32_t n = 0;
  Script.GetInt(n);
  Player.AddExp(n);
}
void AddMoney() {
  std::int32_t n = 0;
  Script.GetInt(n);
  Player.AddMoney(n);
}

constexpr ScriptCommand kCommands[] = {
    {"AddExp", AddExp},
    {"AddGoods", AddGoods},
    {"AddMagic", AddMagic},
    {"AddMoney", AddMoney},
};

}  // namespace

int TScript::Run(const char* fileName) {
  if (State != ScriptState::Idle || !fileName || !fileName[0]) return 0;
  if (!reader.Load(fileName)) {
    SetDataDir("\\script\\Common");
    if (!reader.Load(fileName)) {
      DebugLog("Script::Run(\"%s\") fail", fileName);
      return 0;
    }
  }
  State = ScriptState::Running;
  return 1;
}

int TScript::RunToEnd(const char* fileName) {
  if (State != ScriptState::Idle || !fileName || !fileName[0]) return 0;
  if (!reader.Load(fileName)) {
    DebugLog("Script::RunToEnd(\"%s\") Failed", fileName);
    return 0;
  }
  State = ScriptState::Running;
  RunStatements(*this);
  return 1;
}

void TScript::Continue() {
  if (State == ScriptState::Running) RunStatements(*this);
}

void TScript::SetMapDir() {
  std::string name;
  Map.GetMapName(name);
  if (name.size() >= 4) name.resize(name.size() - 4);
  SetDataDir("\\Script\\Map\\" + name);
}

int TScript::NextStatement() {
  readPos = 0;
  if (!reader.ReadStatement(statement, sizeof statement)) {
    Reset();
    return 0;
  }
  ParseCommand();
  handler = FindHandler(commandName);
  return 1;
}

void TScript::ParseCommand() {
  int n = 0;
  while (n < 31 && ((statement[n] >= 'A' && statement[n] <= 'Z') || (statement[n] >= 'a' && statement[n] <= 'z') ||
                    (statement[n] >= '0' && statement[n] <= '9'))) {
    commandName[n] = statement[n];
    ++n;
  }
  commandName[n] = 0;
}

ScriptHandler TScript::FindHandler(const char* name) const {
  for (const ScriptCommand& c : kCommands) {
    if (std::strcmp(c.name, name) == 0) return c.handler;
  }
  return nullptr;
}

int TScript::GetInt(std::int32_t& out) {
  const auto digit = [](char c) { return (c >= '0' && c <= '9') || c == '+' || c == '-'; };
  while (readPos < 2000 && statement[readPos] && !digit(statement[readPos])) ++readPos;
  if (readPos >= 2000 || !statement[readPos]) return 0;
  char run[32];
  int n = 0;
  while (readPos < 2000 && digit(statement[readPos])) {
    if (n == 30) return 0;
    run[n++] = statement[readPos++];
  }
  run[n] = 0;
  out = static_cast<std::int32_t>(std::strtol(run, nullptr, 10));
  return 1;
}

int TScript::GetString(char* buffer, int size) {
  if (!buffer || size < 2) return 0;
  buffer[0] = 0;
  while (readPos < 2000 && statement[readPos] && statement[readPos] != '"') ++readPos;
  if (readPos >= 2000 || !statement[readPos]) return 0;
  ++readPos;
  int n = 0;
  int total = 0;
  while (readPos < 2000 && statement[readPos] && statement[readPos] != '"') {
    if (n < size - 1) buffer[n++] = statement[readPos];
    ++total;
    ++readPos;
  }
  buffer[n] = 0;
  if (readPos < 2000 && statement[readPos] == '"') ++readPos;
  return total <= size - 2 ? 1 : 0;
}
// --- end of the stand-in of the player's commands ---------------------------------

void TScript::Reset() {
  State = ScriptState::Idle;
  handler = nullptr;
  readPos = 0;
  npc = 0;
  obj = 0;
  goods = 0;
}
void TScript::SortCommands() {}
int TScript::GetVarName(char*, int) { return 0; }
int TScript::GetCompare(char*) { return 0; }
int TScript::GetLabel(char*, int) { return 0; }
int TScript::Goto(const char*) { return 0; }
int TScript::SetVar(const char*, std::int32_t) { return 0; }
int TScript::GetVar(const char*, std::int32_t& value) {
  value = 0;
  return 0;
}
