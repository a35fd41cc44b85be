/*
 * Turns the loaded map list into list box rows and carries the picked map's name into
 * ChosenSession. Enter fills maps_ and the rows in step, so a row number is also an index into
 * maps_, which Ok relies on. ReadMapList has to run before Enter, which looks only at what
 * NetMapList already holds.
 */
#include "frontend/SelectMap.h"

#include <cstdio>
#include <cstring>

#include "engine/FileRefusal.h"
#include "engine/Gb2312.h"
#include "engine/WvDebug.h"
#include "frontend/LobbyNet.h"
#include "net/Records.h"
#include "shell/Screen.h"

TWvSelectMap SelectMap;

TWvSelectMap::TWvSelectMap() : TWvLobbyScreen("\\ini\\ui\\SelectMap", "SelectMap") {}

void TWvSelectMap::Init() {
  InitFrame();
  AddWidget(MapList, "MapList.ini");
  AddWidget(OkBtn, "OkBtn.ini");
  AddWidget(BackBtn, "BackBtn.ini");
}

int TWvSelectMap::ReadMapList() {
  if (NetMapList.Load()) return 1;
  if (FirstRefusal("\\Net\\Maps\\MapInfo.ini", "Cant Load")) DebugLog("Cant Load MapInfo.ini");
  return 0;
}

void TWvSelectMap::Enter() {
  count_ = 0;
  for (TMapListEntry& m : maps_) m = TMapListEntry{};
  MapList.Rows().Clear();
  for (int i = 0; i < NetMapList.Count(); ++i) {
    const TMapListEntry& m = NetMapList.Entry(i);
    if (std::strchr(m.Name, '&') || !LobbyNetTable().isLocalMap(m.Name)) {
      if (FirstRefusal("\\Net\\Maps\\MapInfo.ini", m.Name)) {
        DebugLog("MapInfo.ini: Map%03d names no map, left out", i);
      }
      continue;
    }
    // Only listed maps advance count_: with entries 0 and 2 taken and 1 left out, entry 2 lands in
    // maps_[1] and on row 1.
    maps_[count_++] = m;
    MapList.AddString(m.Name);
  }
  TraceRows(MapList);
}

void TWvSelectMap::OnMessage(WvMsg& message) {
  if (message.code != WvMsgCode::LobbyButtonClicked) return;
  if (message.sender == OkBtn.Id()) Ok();
  else if (message.sender == BackBtn.Id()) ScreenSetState(ScreenId::SelectSession);
}

void TWvSelectMap::Ok() {
  if (count_ == 0) return;
  std::int32_t row = MapList.Selected();
  if (row < 0 || row >= count_) row = 0;
  // The copy below brings no NUL, so the field is zeroed first; otherwise "xy" over "abcdef" would
  // read "xycdef".
  std::memset(ChosenSession.mapName, 0, sizeof ChosenSession.mapName);
  std::memcpy(ChosenSession.mapName, maps_[row].Name, std::strlen(maps_[row].Name));
  ScreenSetState(ScreenId::SelectMode);
}

void TWvSelectMap::DrawTexts() { Heading("选 择 地 图"_gb); }
