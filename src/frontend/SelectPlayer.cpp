#include "frontend/SelectPlayer.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/DxDraw.h"
#include "engine/Gb2312.h"
#include "engine/IniFile.h"
#include "engine/WvDebug.h"
#include "frontend/PlayerName.h"
#include "platform/System.h"
#include "shell/Screen.h"

TWvSelectPlayer SelectPlayer;

namespace {

constexpr const char* kPlayerInfo = "\\Net\\Player\\PlayerInfo.ini";
constexpr const char* kDefaultName = "Dondon";

void CopyName(char (&field)[32], const char* text) { CopyText(field, sizeof field, text); }

}  // namespace

void PortraitName(std::int32_t type, char* out, std::size_t size) {
  std::snprintf(out, size, "\\mpc\\ui\\Common\\IntroHeader%d.mpc", type >= 0 && type <= 3 ? type : 0);
}

TWvSelectPlayer::TWvSelectPlayer() : TWvLobbyScreen("\\ini\\ui\\SelectPlayer", "SelectPlayer") {}

void TWvSelectPlayer::Init() {
  InitFrame();
  AddWidget(IntroHeader, "IntroHeader.ini");
  AddWidget(PlayerList, "PlayerList.ini");
  AddWidget(OkBtn, "OkBtn.ini");
  AddWidget(DeleteBtn, "DeleteBtn.ini");
  AddWidget(BackBtn, "BackBtn.ini");
}

void TWvSelectPlayer::Enter() {
  TakeUserName();
  // A change whose save failed is newer than the file: the file is read
  // again only when memory holds nothing it lacks.
  if (changed_) SaveIfChanged();
  if (!changed_) LoadPlayerInfo();
  FillRows();
}

void TWvSelectPlayer::TakeUserName() {
  const std::string login = plat::UserName();
  CopyName(userName_, login.size() <= kMaxUserName && IsValidPlayerName(login) ? login.c_str() : kDefaultName);
}

void TWvSelectPlayer::LoadPlayerInfo() {
  TMyIniFile ini;
  if (!ini.Open(kPlayerInfo)) {
    // The characters in memory stay (a list not yet saved is not lost).
    DebugLog("Cant Load PlayerInfo.ini");
    return;
  }
  const std::int32_t sections = ini.ReadInteger("Init", "Count", 0);
  count_ = 0;
  for (std::int32_t i = 0; i < sections && i < kMaxPlayers; ++i) {
    char section[24];
    std::snprintf(section, sizeof section, "Player%03d", static_cast<int>(i));
    const std::string name = ini.ReadString(section, "Name", "");
    if (!IsValidPlayerName(name)) {
      DebugLog("PlayerInfo.ini: %s has no usable Name, left out", section);
      continue;
    }
    PlayerRecord& p = players_[count_++];
    CopyName(p.name, name.c_str());
    const std::int32_t type = ini.ReadInteger(section, "Type", 0);
    p.type = type >= 0 && type <= 3 ? type : 0;
  }
  // The next save writes what was read: a shorter list is said here.
  if (count_ < sections) {
    DebugLog("PlayerInfo.ini: Count %d, %d characters read", static_cast<int>(sections), static_cast<int>(count_));
  }
}

void TWvSelectPlayer::FillRows() {
  PlayerList.Rows().Clear();
  PlayerList.AddString("创建一个新的角色"_gb);
  PlayerList.AddString(userName_);
  for (std::int32_t i = 0; i < count_; ++i) PlayerList.AddString(players_[i].name);
  TraceRows(PlayerList);
}

void TWvSelectPlayer::RebuildList() {
  FillRows();
  ShowPortrait(PlayerList.Selected());
}

void TWvSelectPlayer::ShowPortrait(std::int32_t row) {
  char name[64];
  PortraitName(row >= 2 && row < count_ + 2 ? players_[row - 2].type : 0, name, sizeof name);
  IntroHeader.SetImage(name);
}

int TWvSelectPlayer::AddPlayer(const PlayerRecord& player) {
  if (count_ < 0 || count_ >= kMaxPlayers) return 0;
  players_[count_++] = player;
  changed_ = true;
  return 1;
}

int TWvSelectPlayer::SavePlayerInfo() {
  TMyIniFile ini;
  ini.Create(kPlayerInfo);
  ini.WriteInteger("Init", "Count", count_);
  for (std::int32_t i = 0; i < count_; ++i) {
    char section[24];
    std::snprintf(section, sizeof section, "Player%03d", static_cast<int>(i));
    ini.WriteString(section, "Name", players_[i].name);
    ini.WriteInteger(section, "Type", players_[i].type);
  }
  if (!ini.UpdateFile()) return 0;
  changed_ = false;
  return 1;
}

int TWvSelectPlayer::SaveIfChanged() { return changed_ ? SavePlayerInfo() : 1; }

void TWvSelectPlayer::OnMessage(WvMsg& message) {
  if (message.code == WvMsgCode::ListSelect && message.sender == PlayerList.Id()) {
    ShowPortrait(message.p1);
    return;
  }
  if (message.code != WvMsgCode::LobbyButtonClicked) return;
  if (message.sender == OkBtn.Id()) {
    Ok();
  } else if (message.sender == DeleteBtn.Id()) {
    Delete();
  } else if (message.sender == BackBtn.Id()) {
    ScreenSetState(ScreenId::SelectConnect);
    SaveIfChanged();
    DDClear(0);
  }
}

void TWvSelectPlayer::Ok() {
  const std::int32_t row = PlayerList.Selected();
  if (row == 0) {
    if (count_ < kMaxPlayers) ScreenSetState(ScreenId::CreatePlayer);
  } else if (row == 1) {
    CopyName(ChosenPlayer.name, userName_);
    ChosenPlayer.type = 0;
    ScreenSetState(ScreenId::SelectSession);
  } else if (row >= 2 && row < count_ + 2) {
    ChosenPlayer = players_[row - 2];
    ScreenSetState(ScreenId::SelectSession);
  }
}

void TWvSelectPlayer::Delete() {
  const std::int32_t row = PlayerList.Selected();
  if (row < 2 || row >= count_ + 2) return;
  for (std::int32_t i = row - 2; i + 1 < count_; ++i) players_[i] = players_[i + 1];
  players_[--count_] = PlayerRecord{};
  changed_ = true;
  FillRows();
  SavePlayerInfo();
}

void TWvSelectPlayer::DrawTexts() { Heading("选 择 角 色"_gb); }
