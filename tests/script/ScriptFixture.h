// A fresh game folder for the script tests, with the interpreter, the
// dialogue panel (a frame of five lines) and the record of the network
// calls emptied.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "engine/Files.h"
#include "engine/IniFile.h"
#include "engine/WvDebug.h"
#include "gamedata/MapWriter.h"
#include "interface/Talk.h"
#include "support/NetCalls.h"
#include "script/Script.h"
#include "support/TestSupport.h"
#include "world/Npc.h"

namespace scripttest {

// An open map of 40 x 80 cells.
inline gamedata::MapSpec EmptySpec() {
  gamedata::MapSpec mapDesc;
  mapDesc.Resize(40, 80);
  return mapDesc;
}

inline void ResetInterpreter() {
  Script.Reset();
  Script.ReloadVars();
  Script.waits = ScriptWaits{};
  Script.reader.folder.clear();
  Talk.CloseIfOpen();
}

class ScriptTest : public testsupport::GameFolderTest {
 protected:
  void SetUp() override {
    GameFolderTest::SetUp();
    ResetInterpreter();
    ResetNetCalls();
    dir_.Write("save/game/.keep", "");
    dir_.Write("ini/ui/dialog/Window2.ini", "[Init]\r\nKind=Window\r\nWidth=460\r\nHeight=130\r\n");
    for (const char* head : {"Head_1.ini", "Head_2.ini"}) {
      dir_.Write(std::string("ini/ui/dialog/") + head, "[Init]\r\nKind=Picture\r\n");
    }
    Talk.Init();
  }
  void TearDown() override {
    ResetInterpreter();
    GameFolderTest::TearDown();
  }

  // A script file in "\script\Common".
  void WriteScript(const std::string& name, const std::string& text) { dir_.Write("script/Common/" + name, text); }
  // Writes the text as "\script\Common\t.txt" and starts it from there.
  int Start(const std::string& text) {
    WriteScript("t.txt", text);
    SetDataDir("\\script\\Common");
    return Script.Run("t.txt");
  }
  // Frames of the game's script work: the step, the dialogue's drawing,
  // and at the frame's end the write of the variables.
  static void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      Script.Continue();
      Talk.Draw();
      Script.SaveVars();
    }
  }
  // Starts the text and runs frames until the script is idle (at most n).
  int RunText(const std::string& text, int n = 10) {
    if (!Start(text)) return -1;
    int frames = 0;
    while (Script.State != ScriptState::Idle && frames < n) {
      Frames(1);
      ++frames;
    }
    return frames;
  }
  // One statement for the readers, read from its start.
  static void SetStatement(const std::string& text) {
    std::snprintf(Script.statement, sizeof Script.statement, "%s", text.c_str());
    Script.readPos = 0;
  }
  // A variable as the file on disk holds it, or "" when it has none.
  static std::string VarOnDisk(const std::string& name) {
    TMyIniFile ini;
    if (!ini.Open("\\Save\\Game\\Game.ini")) return "";
    return ini.ReadString("Var", name, "");
  }
  static bool Logged(const std::string& text) { return DebugLogText().find(text) != std::string::npos; }

  // A walk that waits (NpcGoto, PlayerGoto) after another script: whether
  // the statement's first frame waits, and the walk it gives the character.
  struct GotoCase {
    const char* before;  // run to its end first
    const char* statement;
    bool waits;
    int column, row;  // of the walk given
  };
  // Each case from a fresh interpreter, the character standing where
  // `place` puts it.
  void ExpectGotos(TNpc& n, const std::function<void()>& place, const std::vector<GotoCase>& cases) {
    for (const GotoCase& c : cases) {
      SCOPED_TRACE(std::string(c.before) + " " + c.statement);
      ResetInterpreter();
      place();
      n.m_Doing = NpcAction::Stand;
      RunText(c.before);
      ASSERT_EQ(Script.State, ScriptState::Idle);
      n.command = -1;
      ASSERT_EQ(Start(c.statement), 1);
      Frames(1);
      EXPECT_EQ(Script.State == ScriptState::Waiting, c.waits);
      if (c.waits) {
        EXPECT_EQ(n.command, NpcAction::Walk);
        EXPECT_EQ(n.commandColumn, c.column);
        EXPECT_EQ(n.commandRow, c.row);
      } else {
        EXPECT_EQ(n.command, -1);
      }
    }
  }
};

}  // namespace scripttest
