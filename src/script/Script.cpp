// The interpreter: starting, the frame step, statements, command look-up,
// the argument readers, labels and variables.
#include "script/Script.h"

#include <cstring>
#include <string>
#include <string_view>

#include "engine/FileRefusal.h"
#include "engine/Files.h"
#include "engine/IniFile.h"
#include "engine/WvDebug.h"
#include "interface/Panels.h"
#include "script/ScriptCommands.h"
#include "world/Map.h"

// Holds one script at a time: Start refuses while State is anything but Idle.
TScript Script;

namespace {

// Plain ASCII ranges, independent of the locale; an underscore or accented letter ends a name.
bool IsAlnum(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

// The command a statement names: "Assign" for one that begins with '$',
// else its leading letters and digits (at most 31).
void CommandNameOf(const char* statement, char (&name)[32]) {
  if (statement[0] == '$') {
    std::strcpy(name, "Assign");
    return;
  }
  int n = 0;
  // Stops at 31 to leave room for the terminator. A statement that begins with any other character
  // gives an empty name.
  while (n < 31 && IsAlnum(statement[n])) {
    name[n] = statement[n];
    ++n;
  }
  name[n] = '\0';
}
// Signs count anywhere in a run, so GetInt takes "3-2" as one run; ConvertRun makes 3 of it and
// the "-2" is passed over.
bool IsNumberChar(char c) { return (c >= '0' && c <= '9') || c == '+' || c == '-'; }

// The C library's decimal conversion of a run of sign and digit
// characters (an optional sign, then the digits up to the first other
// character), saturated to the 32-bit range instead of overflowing.
std::int32_t ConvertRun(const char* run, int n) {
  int i = 0;
  bool negative = false;
  if (i < n && (run[i] == '+' || run[i] == '-')) negative = run[i++] == '-';
  std::int64_t value = 0;
  for (; i < n && run[i] >= '0' && run[i] <= '9'; ++i) {
    value = value * 10 + (run[i] - '0');
    // Capped at 2147483648, one above INT32_MAX, so that "-2147483648" still converts exactly.
    // Capping after each digit keeps a long run from overflowing the 64-bit value.
    if (value > std::int64_t{INT32_MAX} + 1) value = std::int64_t{INT32_MAX} + 1;
  }
  if (negative) value = -value;
  if (value > INT32_MAX) value = INT32_MAX;
  return static_cast<std::int32_t>(value);
}

}  // namespace

// Stands in wherever there is no command, so callers of handler need no null check.
void ScriptDoNothing(TScript&) {}

// Accepts a bare file name of 1 to 31 characters: no separator, drive colon or "..", which could
// lead out of the data directory.
bool IsPlainScriptName(const char* name) {
  if (!name) return false;
  const std::string_view n(name);
  return !n.empty() && n.size() <= 31 && n.find_first_of("\\/:") == std::string_view::npos &&
         n.find("..") == std::string_view::npos;
}

// --- starting and running ----------------------------------------------------------

int TScript::Start(const char* fileName, bool fallback, const char* failText) {
  // A script already under way is left untouched. On success Start only readies the text; the
  // statements run later, from Continue or RunToEnd.
  if (State != ScriptState::Idle || !fileName || !fileName[0]) return 0;
  if (!IsPlainScriptName(fileName)) {
    DebugLog("Script: refused the file name \"%.40s\"", fileName);
    Reset();
    return 0;
  }
  if (!LoadText(fileName)) {
    // Nothing here sets the directory back, so later loads also start from Common.
    if (fallback) SetDataDir("\\script\\Common");
    if (!fallback || !LoadText(fileName)) {
      // failText is itself the format string and must hold exactly one %s.
      DebugLog(failText, fileName);
      // Nothing runs, so the starter's context goes too: a character whose
      // talk failed would otherwise stay the script's own.
      Reset();
      return 0;
    }
  }
  reader.position = 0;
  readPos = 0;
  handler = ScriptDoNothing;
  sinceWait = 0;
  State = ScriptState::Running;
  return 1;
}

int TScript::Run(const char* fileName) {
  if (!Start(fileName, true, "Script::Run(\"%s\") fail")) return 0;
  Panels.CloseAll();
  return 1;
}

// Runs the first batch at once, without the Common fallback. A wait or the budget can stop it
// before the end; Continue then carries on. The result tells only that the script started.
int TScript::RunToEnd(const char* fileName) {
  if (!Start(fileName, false, "Script::RunToEnd(\"%s\") Failed")) return 0;
  RunStatements();
  return 1;
}

// Two limits apply, both counted in command cost: used bounds one call, while sinceWait adds up
// over calls and ends a script that loops without waiting.
void TScript::RunStatements() {
  int used = 0;
  while (used < kStatementBudget && State == ScriptState::Running) {
    if (sinceWait >= kRunawayLimit) {
      DebugLog("Script: stopped after %d statements without a wait", kRunawayLimit);
      Reset();
      return;
    }
    if (!NextStatement()) return;
    // Charged before the handler runs, because a handler that calls Reset would set handlerCost
    // back to 1 and clear sinceWait.
    used += handlerCost;
    sinceWait += handlerCost;
    handler(*this);
    if (State == ScriptState::Waiting) sinceWait = 0;
  }
}

void TScript::Continue() {
  if (State == ScriptState::Waiting) {
    // The waiting command is called again on each step and must itself move State out of Waiting.
    // The next statement is then read on the following call, not in this one.
    handler(*this);
    if (State != ScriptState::Waiting) sinceWait = 0;
  } else if (State == ScriptState::Running) {
    RunStatements();
  }
}

// Leaves vars alone, so variables outlast the script that set them.
void TScript::Reset() {
  State = ScriptState::Idle;
  handler = ScriptDoNothing;
  handlerCost = 1;
  readPos = 0;
  npc = 0;
  obj = 0;
  goods = 0;
  sinceWait = 0;
}

void TScript::SetMapDir() {
  std::string name;
  Map.GetMapName(name);
  // Drops a four-character ending, "town.map" becoming "town"; a shorter name becomes empty
  // instead of wrapping the unsigned size.
  name.resize(name.size() >= 4 ? name.size() - 4 : 0);
  SetDataDir("\\Script\\Map\\" + name);
}

// --- statements and commands -------------------------------------------------------

int TScript::NextStatement() {
  readPos = 0;
  // Running out of text is the normal end of a script, and Reset makes State Idle for the next
  // Start.
  if (!reader.ReadStatement(statement, kStatementSize)) {
    Reset();
    return 0;
  }
  ParseCommand();
  const ScriptCommand* row = FindRow(commandName);
  handler = row ? row->handler : ScriptDoNothing;
  handlerCost = row ? row->cost : 1;
  return 1;
}

void TScript::ParseCommand() { CommandNameOf(statement, commandName); }

// Works on a local copy and moves it into reader only once accepted, so a refused file leaves the
// earlier text in place.
int TScript::LoadText(const char* fileName) {
  WvStrings text;
  if (!text.Load(fileName)) return 0;
  const std::string_view bytes(reinterpret_cast<const char*>(text.text.Data()),
                               static_cast<std::size_t>(text.length) - 16);
  char line[kStatementSize];
  char name[sizeof commandName];
  bool command = false;
  // One known command is enough to accept the file; later statements are not checked.
  while (!command && text.ReadStatement(line, sizeof line)) {
    CommandNameOf(line, name);
    command = FindRow(name) != nullptr;
  }
  // The order picks the most telling reason, as an empty or UTF-16 file would usually hold no
  // readable command either. A null why means accepted.
  if (const char* why = bytes.empty() ? kIniEmpty : IsUtf16Text(bytes) ? kIniUtf16 : command ? nullptr : "holds no command") {
    LogRefusedFile(fileName, why);
    return 0;
  }
  // The search above moved the position; without this the script would start after its first known
  // command.
  text.position = 0;
  reader = std::move(text);
  return 1;
}

// Binary search, so ScriptCommands must be sorted in strcmp order, capitals before small letters.
// A misplaced row may never be found, and its command would silently do nothing.
const ScriptCommand* TScript::FindRow(const char* name) const {
  int lo = 0, hi = kScriptCommandCount - 1;
  while (lo <= hi) {
    const int mid = (lo + hi) / 2;
    const int order = std::strcmp(name, ScriptCommands[mid].name);
    if (order == 0) return &ScriptCommands[mid];
    if (order < 0) hi = mid - 1;
    else lo = mid + 1;
  }
  return nullptr;
}

ScriptHandler TScript::FindHandler(const char* name) const {
  const ScriptCommand* row = FindRow(name);
  return row ? row->handler : ScriptDoNothing;
}

// --- argument readers --------------------------------------------------------------

int TScript::GetInt(std::int32_t& out) {
  while (Peek() && !IsNumberChar(Peek())) ++readPos;
  if (!Peek()) return 0;
  char run[30];
  int n = 0;
  while (IsNumberChar(Peek())) {
    // Thirty characters fit; a longer run fails with out unchanged.
    if (n == 30) return 0;
    run[n++] = Peek();
    ++readPos;
  }
  out = ConvertRun(run, n);
  return 1;
}

int TScript::GetText(char* buffer, int size, std::int32_t& length) {
  length = 0;
  if (!buffer || size < 1) return 0;
  buffer[0] = '\0';
  while (Peek() && Peek() != '"') ++readPos;
  if (!Peek()) return 0;
  ++readPos;
  int n = 0;
  while (Peek() && Peek() != '"') {
    if (n < size - 1) buffer[n++] = Peek();
    // Counts the whole text, even the part that did not fit the buffer.
    ++length;
    ++readPos;
  }
  buffer[n] = '\0';
  // An unclosed text stops on the statement's end.
  if (Peek() == '"') ++readPos;
  // With size 8, six characters succeed; seven are stored whole yet return 0, and longer texts are
  // cut to seven.
  return length <= size - 2 ? 1 : 0;
}

int TScript::GetString(char* buffer, int size) {
  std::int32_t length = 0;
  return GetText(buffer, size, length);
}

// Stores the name without its '$': "$gold+5" gives "gold" and leaves the reader at '+'.
int TScript::GetVarName(char* buffer, int size) {
  if (!buffer || size < 1) return 0;
  buffer[0] = '\0';
  while (Peek() && Peek() != '$') ++readPos;
  if (!Peek()) return 0;
  ++readPos;
  int n = 0, length = 0;
  while (IsAlnum(Peek())) {
    if (n < size - 1) buffer[n++] = Peek();
    ++length;
    ++readPos;
  }
  buffer[n] = '\0';
  return length <= size - 2 ? 1 : 0;
}

// Needs room for three characters. ">= 5" gives ">=", and "> 5" gives "> " with the space.
int TScript::GetCompare(char* buffer) {
  if (!buffer) return 0;
  buffer[0] = '\0';
  while (Peek() && Peek() != '<' && Peek() != '=' && Peek() != '>') ++readPos;
  if (!Peek()) return 0;
  buffer[0] = Peek();
  ++readPos;
  // The second character is whatever follows, but never the statement's
  // end, which stays for the next reader.
  buffer[1] = Peek();
  if (buffer[1]) ++readPos;
  buffer[2] = '\0';
  return 1;
}

int TScript::GetLabel(char* buffer, int size) {
  if (!buffer || size < 1) return 0;
  buffer[0] = '\0';
  while (Peek() && Peek() != '@') ++readPos;
  if (!Peek()) return 0;
  ++readPos;
  int n = 0;
  if (size > 1) buffer[n++] = '@';
  int length = 0;
  while (IsAlnum(Peek())) {
    if (n < size - 1) buffer[n++] = Peek();
    ++length;
    ++readPos;
  }
  // The '@', ':' and terminator take three bytes and one more stays spare: size 32 allows 28
  // characters. "@end" becomes "@end:", ready for Goto to search for.
  if (length > size - 4) {
    buffer[n] = '\0';
    return 0;
  }
  buffer[n++] = ':';
  buffer[n] = '\0';
  return 1;
}

// --- labels and variables ----------------------------------------------------------

int TScript::Goto(const char* label) {
  const std::int32_t at = reader.Find(label);
  if (at < 0) return 0;
  // Takes effect at the next NextStatement; an unknown label leaves the position as it was.
  reader.position = at;
  return 1;
}

int TScript::SetVar(const char* name, std::int32_t value) {
  if (!name) return 0;
  vars.Set(name, value);
  return 1;
}

int TScript::GetVar(const char* name, std::int32_t& value) {
  if (!name) return 0;
  value = vars.Get(name);
  // Returned for any non-null name, so 1 does not show that the variable was ever set.
  return 1;
}
