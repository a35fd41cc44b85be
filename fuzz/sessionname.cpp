// Session names as peers send them ("host&map&mode&limit", at most 127
// bytes): the input's lines are the names of the sessions the session list
// hears; each is parsed as the enumeration does, the list is refreshed from
// them, every row is selected in turn and the screen drawn with its
// details. Every text field keeps its NUL, and the rows are the hosts.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "FuzzGame.h"
#include "engine/DxDraw.h"
#include "engine/Message.h"
#include "frontend/LobbyNet.h"
#include "frontend/SelectSession.h"
#include "platform/Net.h"

namespace {

std::vector<std::string> g_names;

void Enumerate(TSessionTable& table) {
  std::uint8_t guid = 1;
  for (const std::string& name : g_names) {
    if (table.count >= TSessionTable::kRows) break;
    SessionRecord& row = table.rows[table.count];
    row = SessionRecord{};
    row.maxPlayers = 8;
    row.curPlayers = guid % 9;
    row.instance[0] = guid++;
    TWvSelectSession::ParseSessionName(name.c_str(), row);
    ++table.count;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool ready = [] {
    fuzzgame::TheGame();
    DDUnlockBackBuf();
    SelectSession.Init();
    LobbyNetTable().enumSessions = Enumerate;
    return true;
  }();
  (void)ready;
  g_names.clear();
  std::string text(reinterpret_cast<const char*>(data), size);
  for (std::size_t at = 0; at <= text.size();) {
    const std::size_t end = std::min(text.find('\n', at), text.size());
    std::string name = text.substr(at, end - at);
    // What the session layer hands on: at most 127 bytes, to the first NUL.
    name = name.substr(0, std::min(strnlen(name.c_str(), name.size()), std::size_t{plat::kNetMaxSessionName}));
    g_names.push_back(name);
    at = end + 1;
  }
  for (const std::string& name : g_names) {
    SessionRecord row;
    TWvSelectSession::ParseSessionName(name.c_str(), row);
    if (row.hostName[31] != 0 || row.mapName[31] != 0) std::abort();
    if (std::strlen(row.hostName) > name.size() || std::strlen(row.mapName) > name.size()) std::abort();
  }
  SelectSession.Refresh();
  const int rows = SelectSession.SessionList.Rows().Count;
  if (rows != 1 + std::min<int>(static_cast<int>(g_names.size()), TSessionTable::kRows)) std::abort();
  for (int row = 0; row <= rows; ++row) {
    MessageQueue.Post(SelectSession.SessionList.Id(), WvMsgCode::ListSelect, row, 0, 0);
    SelectSession.SessionList.SetSelected(row);
    SelectSession.Step();
    SelectSession.Draw();
  }
  MessageQueue.Clear();
  return 0;
}
