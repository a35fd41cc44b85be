// The script interpreter: one script at a time, statement by statement,
// with labels, variables and commands that wait over several frames.
//
// Script text is outside input. No call runs more than a fixed number of
// statements (the rest runs on the next frame), and a script that runs on
// and on without ever waiting is stopped. The readers never step over the
// end of a statement.
#pragma once

#include <cstdint>
#include <string>

#include "engine/Memory.h"
#include "script/ScriptVars.h"

namespace ScriptState {
inline constexpr std::int32_t Idle = 0;
inline constexpr std::int32_t Running = 1;
inline constexpr std::int32_t Waiting = 2;
}  // namespace ScriptState

// A whole script file in memory, read statement by statement: the file's
// bytes and 16 zero bytes; a read past the end, or of a zero byte, is 0,
// the end of the text.
class WvStrings {
 public:
  // Files larger than this are refused: the text's length, with its 16
  // zero bytes, and every read position are signed 32-bit numbers.
  static constexpr std::uint32_t kMaxFileSize = 0x7FFFFFFFu - 16;

  WvStrings() = default;
  // Reads the file through the pack (pack first, then disk); a relative
  // name comes from the data directory, which is remembered as the text's
  // folder. 1 or 0; on failure the text held before stays.
  int Load(const char* fileName);
  // The next statement, up to and including its ';', into out (at most
  // size - 1 characters and a zero); 0 at the end of the text.
  int ReadStatement(char* out, int size);
  // The byte at index i, 0 outside the text.
  int At(std::int32_t i) const {
    return i >= 0 && i < length ? text.Data()[static_cast<std::uint32_t>(i)] : 0;
  }
  // The index of the first occurrence of `needle` before the end of the
  // text, -1 when there is none.
  std::int32_t Find(const char* needle) const;

  TMemory text;
  std::int32_t length = 0;
  std::int32_t position = 0;
  // The data directory the text was read from.
  std::string folder;
};

class TScript;
using ScriptHandler = void (*)(TScript& script);

struct ScriptCommand {
  char name[20];
  ScriptHandler handler;
  // What the command counts against the statement budget: commands that
  // open or write files count for many statements.
  std::int32_t cost = 1;
};

// What a statement whose name matches no command does.
void ScriptDoNothing(TScript& script);

// Arguments the waiting commands keep between frames, one set each.
struct ScriptWaits {
  std::int32_t npcSlot = 0, npcColumn = 0, npcRow = 0;  // NpcGoto
  std::int32_t playerColumn = 0, playerRow = 0;           // PlayerGoto
  std::int32_t screenDirection = 0, screenCount = 0;      // MoveScreen
  std::uint32_t sleepStart = 0, sleepDuration = 0;        // Sleep
};

class TScript {
 public:
  static constexpr int kStatementSize = 2000;
  // Statements one Continue or RunToEnd handles at most; the rest runs on
  // the next frame. A command that opens or writes a file counts as
  // kFileCost statements.
  static constexpr int kStatementBudget = 1000;
  static constexpr int kFileCost = 50;
  // Statements a script may run without waiting or ending before it is
  // stopped (a hundred frames of the budget).
  static constexpr int kRunawayLimit = 100 * kStatementBudget;

  TScript() = default;
  TScript(const TScript&) = delete;
  TScript& operator=(const TScript&) = delete;

  // Starts a script when idle: from the data directory, else from
  // "\script\Common". The statements run from the next Continue.
  int Run(const char* fileName);
  // Starts a script when idle from the data directory only and runs it at
  // once, up to its end, a wait or the statement budget.
  int RunToEnd(const char* fileName);
  // Once a frame: the waiting command, or the next statements.
  void Continue();
  void Reset();
  // The starters' context. While a script runs or waits the context is
  // its own: a start asked for meanwhile is refused and changes nothing.
  void SetNpc(int slot) {
    if (State == ScriptState::Idle) npc = slot;
  }
  void SetObj(int slot) {
    if (State == ScriptState::Idle) obj = slot;
  }
  void SetGoods(int entry) {
    if (State == ScriptState::Idle) goods = entry;
  }
  // The data directory becomes the current map's script folder.
  void SetMapDir();
  // Reads the next statement and finds its handler; 0 (and Reset) at the
  // end of the text.
  int NextStatement();
  void ParseCommand();
  ScriptHandler FindHandler(const char* name) const;
  // The exchange sort of the command rows by name.
  static constexpr void SortCommands(ScriptCommand* rows, int count);

  // Argument readers for the handlers; 1 on success.
  int GetInt(std::int32_t& out);
  int GetString(char* buffer, int size);
  int GetVarName(char* buffer, int size);
  int GetCompare(char* buffer);
  int GetLabel(char* buffer, int size);
  // GetString that also tells the length of the whole text read (0 when
  // there is none): file names are checked against it.
  int GetText(char* buffer, int size, std::int32_t& length);

  int Goto(const char* label);
  int SetVar(const char* name, std::int32_t value);
  int GetVar(const char* name, std::int32_t& value);
  // Writes the variables when one changed since they were last written:
  // once, at the end of the game frame.
  void SaveVars() { vars.Flush(); }
  // The variables are read from the file again at their next use.
  void ReloadVars() { vars.Invalidate(); }

  // The statement's character at the read position, 0 at its end.
  char Peek() const { return readPos >= 0 && readPos < kStatementSize ? statement[readPos] : '\0'; }

  WvStrings reader;
  std::int32_t State = ScriptState::Idle;
  char statement[kStatementSize] = {};
  char commandName[32] = {};
  std::int32_t readPos = 0;
  std::int32_t npc = 0;
  std::int32_t obj = 0;
  std::int32_t goods = 0;
  ScriptHandler handler = ScriptDoNothing;
  // The current command's cost against the budget.
  std::int32_t handlerCost = 1;

  ScriptWaits waits;
  TScriptVars vars;
  // Statements run since the script started or last waited.
  std::int32_t sinceWait = 0;

 private:
  const ScriptCommand* FindRow(const char* name) const;
  void RunStatements();
  int Start(const char* fileName, bool fallback, const char* failText);
  // Reads a script whole into the reader. One that is there but holds
  // nothing to run (empty, UTF-16 text, no command) is refused and named
  // (FileRefusal.h) as one that cannot be read, and the text held before
  // stays.
  int LoadText(const char* fileName);
};

constexpr void TScript::SortCommands(ScriptCommand* rows, int count) {
  const auto after = [](const char* a, const char* b) {
    int i = 0;
    while (a[i] && a[i] == b[i]) ++i;
    return static_cast<unsigned char>(a[i]) > static_cast<unsigned char>(b[i]);
  };
  for (int i = 0; i + 1 < count; ++i) {
    for (int j = i + 1; j < count; ++j) {
      if (after(rows[i].name, rows[j].name)) {
        const ScriptCommand t = rows[i];
        rows[i] = rows[j];
        rows[j] = t;
      }
    }
  }
}

// A file name from a script or from a record that starts one: a plain name
// in its folder of at most 31 bytes (no "\", "/", ":" or "..", not empty).
bool IsPlainScriptName(const char* name);

extern TScript Script;
