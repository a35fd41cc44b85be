#include "frontend/SelectMap.h"

#include <cstdio>
#include <cstring>

#include "engine/Gb2312.h"
#include "engine/IniFile.h"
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
  LoadMapList();
}

int TWvSelectMap::LoadMapList() {
  count_ = 0;
  for (TMapEntry& m : maps_) m = TMapEntry{};
  MapList.Rows().Clear();
  TMyIniFile ini;
  if (!ini.Open("\\Net\\Maps\\MapInfo.ini")) {
    DebugLog("Cant Load MapInfo.ini");
    return 0;
  }
  const std::int32_t listed = ini.ReadInteger("Counts", "Count", 0);
  for (std::int32_t i = 0; i < listed && i < kMaxMaps; ++i) {
    char section[16];
    std::snprintf(section, sizeof section, "Map%03d", static_cast<int>(i));
    TMapEntry& m = maps_[count_];
    ini.ReadString(section, "Name", "", m.Name, sizeof m.Name);
    ini.ReadString(section, "Comment", "", m.Comment, sizeof m.Comment);
    if (std::strchr(m.Name, '&') || !LobbyNetTable().isLocalMap(m.Name)) {
      DebugLog("MapInfo.ini: %s names no map, left out", section);
      m = TMapEntry{};
      continue;
    }
    MapList.AddString(m.Name);
    ++count_;
  }
  TraceRows(MapList);
  return 1;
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
  std::memset(ChosenSession.mapName, 0, sizeof ChosenSession.mapName);
  std::memcpy(ChosenSession.mapName, maps_[row].Name, std::strlen(maps_[row].Name));
  ScreenSetState(ScreenId::SelectMode);
}

void TWvSelectMap::DrawTexts() { Heading("选 择 地 图"_gb); }
