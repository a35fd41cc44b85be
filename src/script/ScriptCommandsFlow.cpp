// Flow commands: If, Goto, Assign, Return, RunScript and Sleep.
#include <cstring>

#include "engine/Files.h"
#include "engine/Gb2312.h"
#include "engine/WvDebug.h"
#include "platform/Clock.h"
#include "script/ScriptArgs.h"
#include "script/ScriptCommands.h"

namespace script_cmd {

namespace {

void BadCondition() { DebugLog("%s", "条件判断符号错误!"_gb); }

}  // namespace

void If(TScript& s) {
  char name[32];
  // A name too long for the buffer is compared by its cut (the first 31
  // characters), as Assign writes it. Without any '$' the name reader has
  // read to the end, so no operator follows and the condition is refused
  // below.
  s.GetVarName(name, sizeof name);
  std::int32_t value = 0;
  s.GetVar(name, value);
  char op[3];
  s.GetCompare(op);
  bool holds = false;
  std::int32_t n = 0;
  if (std::strcmp(op, "==") == 0 || std::strcmp(op, ">=") == 0 || std::strcmp(op, "<=") == 0 ||
      std::strcmp(op, "<>") == 0) {
    // A condition without its number or its label is no condition.
    char label[32];
    if (!s.GetInt(n) || !s.GetLabel(label, sizeof label)) return;
    switch (op[0]) {
      case '=': holds = value == n; break;
      case '>': holds = value >= n; break;
      default: holds = op[1] == '=' ? value <= n : value != n; break;
    }
    if (holds) s.Goto(label);
    return;
  }
  BadCondition();
}

void Goto(TScript& s) {
  char label[64];
  if (s.GetLabel(label, sizeof label)) s.Goto(label);
}

void Assign(TScript& s) {
  char name[32];
  std::int32_t n = 0;
  // The statement begins with '$', so a name is always read; one too long
  // for the buffer is written by its cut, the first 31 characters.
  s.GetVarName(name, sizeof name);
  if (s.GetInt(n)) s.SetVar(name, n);
}

void Return(TScript& s) { s.Reset(); }

void RunScript(TScript& s) {
  char name[32];
  const int ok = script_args::FileName(s, name);
  // A sibling is looked for where the running text came from, whatever
  // folder a command has set since.
  const std::string folder = s.reader.folder;
  s.Reset();
  if (!ok) return;
  SetDataDir(folder);
  s.Run(name);
}

void Sleep(TScript& s) {
  ScriptWaits& w = s.waits;
  if (s.State == ScriptState::Running) {
    const std::int32_t ms = script_args::IntOr(s, 0);
    w.sleepStart = plat::GetTickCount();
    w.sleepDuration = ms > 0 ? static_cast<std::uint32_t>(ms) : 0;
    s.State = ScriptState::Waiting;
    return;
  }
  if (plat::GetTickCount() - w.sleepStart >= w.sleepDuration) s.State = ScriptState::Running;
}

}  // namespace script_cmd
