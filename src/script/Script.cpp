// Stand-in bodies until the script interpreter is built: no script runs.
#include "script/Script.h"

constinit TScript Script;

int WvStrings::Load(const char*) { return 0; }
int WvStrings::ReadStatement(char*, int) { return 0; }

int TScript::Run(const char*) { return 0; }
int TScript::RunToEnd(const char*) { return 0; }
void TScript::Continue() {}
void TScript::Reset() {
  State = ScriptState::Idle;
  handler = nullptr;
  readPos = 0;
  npc = 0;
  obj = 0;
  goods = 0;
}
void TScript::SetMapDir() {}
int TScript::NextStatement() { return 0; }
void TScript::ParseCommand() {}
ScriptHandler TScript::FindHandler(const char*) const { return nullptr; }
void TScript::SortCommands() {}
int TScript::GetInt(std::int32_t&) { return 0; }
int TScript::GetString(char*, int) { return 0; }
int TScript::GetVarName(char*, int) { return 0; }
int TScript::GetCompare(char*) { return 0; }
int TScript::GetLabel(char*, int) { return 0; }
int TScript::Goto(const char*) { return 0; }
int TScript::SetVar(const char*, std::int32_t) { return 0; }
int TScript::GetVar(const char*, std::int32_t& value) {
  value = 0;
  return 0;
}
