/*
 * Lets the player pick a network connection and opens it. Enter fills the table from the session
 * layer and copies the names to the list in the same order, so a list row is also a table index. A
 * click on OK reaches Ok through OnMessage; it either moves on to the next screen or leaves a
 * message for DrawTexts.
 */
#include "frontend/SelectConnect.h"

#include "engine/DxDraw.h"
#include "engine/Gb2312.h"
#include "frontend/LobbyNet.h"
#include "shell/Screen.h"

TWvSelectConnect SelectConnect;

void TConnectionTable::Clear() {
  for (TConnectionRow& row : rows) {
    row.data.reset();
    row.size = 0;
    std::memset(row.name, 0, sizeof row.name);
  }
  count = 0;
}

TWvSelectConnect::TWvSelectConnect() : TWvLobbyScreen("\\ini\\ui\\SelectConnect", "SelectConnect") {}

void TWvSelectConnect::Init() {
  InitFrame();
  AddWidget(ConnectList, "ConnectList.ini");
  AddWidget(OkBtn, "OkBtn.ini");
  AddWidget(BackBtn, "BackBtn.ini");
}

void TWvSelectConnect::Enter() {
  if (!LobbyNetTable().recreate()) return;
  // Table and list are emptied together, since rows left from an earlier entry would shift the
  // list against the table.
  connections_.Clear();
  ConnectList.Rows().Clear();
  LobbyNetTable().enumConnections(connections_);
  // The layer fills at most the table's rows; a count it left outside them
  // is not trusted.
  if (connections_.count < 0 || connections_.count > TConnectionTable::kRows) connections_.count = 0;
  for (std::int32_t i = 0; i < connections_.count; ++i) ConnectList.AddString(connections_.rows[i].name);
  TraceRows(ConnectList);
}

void TWvSelectConnect::OnMessage(WvMsg& message) {
  if (message.code != WvMsgCode::LobbyButtonClicked) return;
  if (message.sender == OkBtn.Id()) {
    Ok();
  } else if (message.sender == BackBtn.Id()) {
    SetMessage("");
    ScreenSetState(ScreenId::Title);
  }
}

void TWvSelectConnect::Ok() {
  std::int32_t row = ConnectList.Selected();
  // A selection outside the table falls back to the first row. With no connections row 0 still
  // fails the test below, so the table is not read.
  if (row < 0 || row >= connections_.count) row = 0;
  SetMessage("");
  // No connection at all gives the message as a refused one does.
  if (row < connections_.count) {
    const TConnectionRow& c = connections_.rows[row];
    // The table keeps ownership of the data; the call gets a bare pointer and the size.
    if (LobbyNetTable().initConnection(c.data.get(), c.size)) {
      ScreenSetState(ScreenId::SelectPlayer);
      return;
    }
  }
  SetMessage("请检查相应的网络协议是否正确安装"_gb);
}

void TWvSelectConnect::SetMessage(const char* text) {
  CopyText(message_, sizeof message_, text);
}

void TWvSelectConnect::DrawTexts() {
  Heading("选 择 连 接 方 式"_gb);
  if (message_[0]) Text20(WrapAdd(rect_.left, 113), WrapAdd(rect_.top, 372), message_);
}
