// What the lobby screen tests share: the lobby widget fixture with the back
// buffer unlocked (the screens lock it to draw), small layouts for every
// lobby screen and the title, the screen state machine's steps and the
// session layer's steps swapped for recording fakes, and ways to click a
// button or select a row the way the widgets report them.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "engine/DxDraw.h"
#include "engine/Message.h"
#include "frontend/LobbyFixture.h"
#include "frontend/LobbyNet.h"
#include "frontend/LobbyScreen.h"
#include "frontend/NkListBox.h"
#include "frontend/SelectConnect.h"
#include "frontend/SelectSession.h"
#include "gamedata/IniText.h"
#include "net/NetJoinRefusal.h"
#include "net/Records.h"
#include "platform/Platform.h"
#include "shell/Screen.h"

namespace screentest {

// A session the fake layer lists.
struct FakeSession {
  std::string name;  // "host&map&mode&limit"
  std::int32_t current = 1;
  std::int32_t maximum = 8;
  std::uint8_t guid = 1;  // the first byte of its instance GUID
};

// What the fake session layer answers, and what it was asked.
struct FakeLayer {
  std::vector<std::string> connections = {"TCP/IP", "IPX"};
  std::set<std::string> refusedConnections = {"IPX"};
  std::vector<FakeSession> sessions;
  int joinResult = 1;
  bool joinNoRoom = false;  // a failed join was refused for want of room
  int nameFree = 1;
  int createResult = 1;
  std::set<std::string> maps = {"arena", "Map1", "Broken"};
  std::set<std::string> brokenMaps = {"Broken"};  // in the list, but its files do not load
  int mode = 0;
  // The session host's word on the last join, when `refused`.
  bool refused = false;
  NetJoinRefused refusal;

  int recreates = 0;
  std::vector<std::string> calls;  // "init TCP/IP", "join <host>", "free <name>", "close", "create <host>&<map>"
  SessionRecord created;
  std::int32_t rulesMode = -1, rulesLimit = -1;
};

FakeLayer& Layer();

// What the state machine was asked, in order: "state N", "timer on", ...
std::vector<std::string>& StateEvents();

class ScreenTest : public lobbytest::LobbyTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Small layouts of every lobby screen and of the title, from the INI
  // writer; the title's picture and plaques as blocks.
  void WriteLayouts();

  // The messages a button click and a list selection post.
  static void Click(const NkWindow& button) { MessageQueue.Post(button.Id(), WvMsgCode::LobbyButtonClicked, 0, 0, 0); }
  static void Select(NkListBox& list, std::int32_t row) {
    list.SetSelected(row);
    MessageQueue.Post(list.Id(), WvMsgCode::ListSelect, row, 0, 0);
  }
  static void Key(std::int32_t code, std::int32_t modifiers = 0) {
    MessageQueue.Post(0, WvMsgCode::KeyDown, code, modifiers, 0);
  }
  // The rows of a list, joined by "|".
  static std::string Rows(NkListBox& list);

  ScreenSteps savedSteps_{};
  LobbyNetSteps savedNet_{};
};

}  // namespace screentest
