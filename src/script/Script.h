// The script interpreter: one script at a time, statement by statement,
// with labels, variables and commands that wait over several frames.
#pragma once

#include <cstdint>

#include "engine/Memory.h"

namespace ScriptState {
inline constexpr std::int32_t Idle = 0;
inline constexpr std::int32_t Running = 1;
inline constexpr std::int32_t Waiting = 2;
}  // namespace ScriptState

// A whole script file in memory, read statement by statement.
class WvStrings {
 public:
  WvStrings() = default;
  int Load(const char* fileName);
  // The next statement up to and including its ';' into out; 0 at the end.
  int ReadStatement(char* out, int size);

  TMemory text;
  std::int32_t length = 0;
  std::int32_t position = 0;
};

using ScriptHandler = void (*)();

struct ScriptCommand {
  char name[20];
  ScriptHandler handler;
};

class TScript {
 public:
  constexpr TScript() = default;

  int Run(const char* fileName);
  int RunToEnd(const char* fileName);
  void Continue();
  void Reset();
  void SetNpc(int slot) { npc = slot; }
  void SetObj(int slot) { obj = slot; }
  void SetGoods(int entry) { goods = entry; }
  void SetMapDir();
  int NextStatement();
  void ParseCommand();
  ScriptHandler FindHandler(const char* name) const;
  static void SortCommands();

  // Argument readers for the handlers; 1 on success.
  int GetInt(std::int32_t& out);
  int GetString(char* buffer, int size);
  int GetVarName(char* buffer, int size);
  int GetCompare(char* buffer);
  int GetLabel(char* buffer, int size);

  int Goto(const char* label);
  int SetVar(const char* name, std::int32_t value);
  int GetVar(const char* name, std::int32_t& value);

  WvStrings reader;
  std::int32_t State = ScriptState::Idle;
  char statement[2000] = {};
  char commandName[32] = {};
  std::int32_t readPos = 0;
  std::int32_t npc = 0;
  std::int32_t obj = 0;
  std::int32_t goods = 0;
  ScriptHandler handler = nullptr;
};

extern TScript Script;
