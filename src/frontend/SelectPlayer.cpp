#include "frontend/SelectPlayer.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/DxDraw.h"
#include "engine/FileRefusal.h"
#include "engine/Files.h"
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

constexpr const char* kKeptTag = "kept";

void CopyName(char (&field)[32], const char* text) { CopyText(field, sizeof field, text); }

// The sections of the text that are not "Init", found as the INI reader
// finds them: after one byte-order mark, lines split at CR LF, CR or LF, a
// line of "[" name "]" starts one. Each is a character of the list or
// something a save written from memory would not keep.
std::int32_t OtherSections(std::string_view text) {
  text = SkipUtf8Mark(text);
  std::int32_t count = 0;
  while (!text.empty()) {
    const std::size_t end = text.find_first_of("\r\n");
    const std::string_view line = text.substr(0, end);
    if (line.size() >= 2 && line.front() == '[' && line.back() == ']' &&
        !IniNameEquals(line.substr(1, line.size() - 2), "Init")) {
      ++count;
    }
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return count;
}

// What makes a text no list of GB2312 lines (empty when it is one).
std::string WhyNotText(std::string_view text) {
  if (text.substr(0, 2) == "\xFF\xFE" || text.substr(0, 2) == "\xFE\xFF") return "UTF-16 text, not GB2312";
  if (text.find('\0') != std::string_view::npos) return "NUL bytes: UTF-16 text, not GB2312";
  const std::string_view rest = SkipUtf8Mark(text);
  if (rest.size() < text.size() && SkipUtf8Mark(rest).size() < rest.size()) return "two byte-order marks";
  return {};
}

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
  keepOld_ = false;
  // A file on disk that does not read back whole is kept beside the list
  // at the next save (which writes only what was taken): say what is wrong.
  const std::string disk = ResolveDiskPath(MakeFullPath(kPlayerInfo));
  const auto damaged = [&](const std::string& why) {
    keepOld_ = true;
    DebugLog("PlayerInfo.ini: %s does not read back whole (%s); the next save keeps it beside the new list",
             disk.c_str(), why.c_str());
  };
  // The file on disk is read once: what its text says of itself is looked
  // at before the INI takes it over.
  std::string text, notText;
  std::int32_t present = 0;
  bool read = false;
  if (!disk.empty()) {
    const char* refusal = DiskRefusal(kPlayerInfo);
    std::string why = refusal ? refusal : "";
    if (why.empty()) {
      TFile file;
      if (!file.Open(kPlayerInfo)) {
        why = "it cannot be opened";
      } else if (file.Size() > kMaxIniFileSize) {
        why = kIniTooLarge;
      } else {
        text.resize(static_cast<std::size_t>(file.Size()));
        read = file.Read(text.data(), static_cast<std::uint32_t>(text.size())) == text.size();
        if (!read) why = "a read failed";
      }
    }
    if (!why.empty()) damaged(why);
  }
  if (read) {
    notText = WhyNotText(text);
    present = OtherSections(text);
  }
  TMyIniFile ini;
  if (!(read ? ini.OpenText(kPlayerInfo, std::move(text)) : ini.Open(kPlayerInfo))) {
    // The characters in memory stay (a list not yet saved is not lost).
    DebugLog("Cant Load PlayerInfo.ini");
    return;
  }
  // Two defaults tell a Count that is there from one that is not (or is no
  // number).
  const std::int32_t sections = ini.ReadInteger("Init", "Count", 0);
  const bool counted = sections == ini.ReadInteger("Init", "Count", 1);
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
  if (!read) return;  // nothing on disk to keep, or said already
  if (!notText.empty()) {
    damaged(notText);
  } else if (present > count_) {
    damaged((counted ? "Count " + std::to_string(sections) : std::string("no Count")) + ", " + std::to_string(present) +
            " sections, " + std::to_string(count_) + " characters taken");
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
  // The list on disk did not read back whole: it is kept first, so that
  // nothing of it is lost whatever happens to the save.
  if (keepOld_ && !ResolveDiskPath(MakeFullPath(kPlayerInfo)).empty()) {
    std::string why;
    const std::string kept = KeepBeside(kPlayerInfo, kKeptTag, why);
    if (kept.empty()) {
      DebugLog("PlayerInfo.ini: the old list cannot be kept (%s), so the list is not saved", why.c_str());
      return 0;
    }
    DebugLog("PlayerInfo.ini: the old list is kept as %s", kept.c_str());
  }
  keepOld_ = false;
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
