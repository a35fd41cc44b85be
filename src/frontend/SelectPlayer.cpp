#include "frontend/SelectPlayer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "engine/DataFile.h"
#include "engine/DxDraw.h"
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

// What makes a text no list of GB2312 lines (empty when it is one).
std::string WhyNotText(std::string_view text) {
  if (text.substr(0, 2) == "\xFF\xFE" || text.substr(0, 2) == "\xFE\xFF") return "UTF-16 text, not GB2312";
  if (text.find('\0') != std::string_view::npos) return "NUL bytes: UTF-16 text, not GB2312";
  const std::string_view rest = SkipUtf8Mark(text);
  if (rest.size() < text.size() && SkipUtf8Mark(rest).size() < rest.size()) return "two byte-order marks";
  return {};
}

std::string Cut(std::string_view text) {
  constexpr std::size_t kShown = 40;
  return text.size() <= kShown ? std::string(text) : std::string(text.substr(0, kShown)) + "...";
}

// Why a save of `saved` (the list as the save writes it) would not write
// back every line of the text, or empty when it would: a line before any
// section, a line of a section the save does not write, a key it does not
// write, or a value it writes otherwise (a second Name, a class read as 0).
// Blank lines and comments carry nothing; Count and Type are numbers,
// written back when the save writes the same number.
std::string LinesNotWrittenBack(std::string_view text, const TIniSections& saved) {
  std::size_t lost = 0;
  std::string first;
  std::string_view section;
  WalkIniText(
      text, [&](std::string_view name) { section = name; },
      [&](std::string_view line, bool inSection) {
        if (line.find_first_not_of(" \t") == std::string_view::npos) return;
        const std::size_t eq = line.find('=');
        std::string value;
        if (inSection && eq != std::string_view::npos && saved.Read(section, line.substr(0, eq), value)) {
          const std::string_view was = line.substr(eq + 1);
          std::int32_t a = 0, b = 0;
          const bool number = !IniNameEquals(line.substr(0, eq), "Name");
          if (was == value || (number && ParseIniInteger(was, a) && ParseIniInteger(value, b) && a == b)) return;
        }
        if (lost++ == 0) first = (inSection ? "in [" + Cut(section) + "]: " : "before any section: ") + Cut(line);
      });
  if (lost == 0) return {};
  return std::to_string(lost) + (lost == 1 ? " line" : " lines") + " a save would not write back, the first " + first;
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
  notice_.clear();
  // The file on disk is read once, without following a link on the way
  // from the game folder (a list outside it is none of this game's): what
  // its text says of itself is looked at before the INI takes it over.
  std::string text, why;
  TFile file;
  const bool opened = file.OpenSaved(kPlayerInfo, &why) == 1;
  bool read = false;
  if (opened) {
    if (file.Size() > kMaxIniFileSize) {
      why = kIniTooLarge;
    } else {
      text.resize(static_cast<std::size_t>(file.Size()));
      read = file.Read(text.data(), static_cast<std::uint32_t>(text.size())) == text.size();
      if (!read) why = "a read failed";
    }
  } else if (why.empty() && !ResolveDiskPath(MakeFullPath(kPlayerInfo)).empty()) {
    // What the open found there (a folder, a FIFO, no read permission).
    why = file.Refusal() ? file.Refusal() : "it cannot be opened";
  }
  file.Close();
  if (!why.empty()) Damaged(why);
  TMyIniFile ini;
  // Nothing usable on disk: the pack may still hold a list (and only the
  // pack: its reader would take the disk's through the links refused).
  const std::string notText = read ? WhyNotText(text) : std::string();
  // A text the INI does not take as it stands is kept aside for its copy.
  const std::string raw = notText.empty() ? std::string() : text;
  const bool loaded = read ? ini.OpenText(kPlayerInfo, std::move(text)) == 1
                           : DataFile.FindIndex(kPlayerInfo) >= 0 && ini.Create(kPlayerInfo) == 1 &&
                                 ini.LoadFromPack(kPlayerInfo) == 1;
  if (!loaded) {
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
  if (!read) return;  // nothing on disk to keep, or said already
  if (!notText.empty()) {
    Damaged(notText, raw);
    return;
  }
  TIniSections saved;
  WriteList([&](const char* section, const char* key, const std::string& value) { saved.Write(section, key, value); });
  // The INI holds the text as it was read, byte for byte.
  const std::string_view asRead = ini.TextAsRead();
  if (const std::string lost = LinesNotWrittenBack(asRead, saved); !lost.empty()) Damaged(lost, asRead);
}

void TWvSelectPlayer::Damaged(const std::string& why, std::optional<std::string_view> bytes) {
  keepOld_ = true;
  DebugLog("PlayerInfo.ini: %s does not read back whole (%s)", ResolveDiskPath(MakeFullPath(kPlayerInfo)).c_str(),
           why.c_str());
  // Kept at once (the list itself stays as it is), so that the screen can
  // say where: a copy of the bytes read, which nothing later written into
  // the list changes. What cannot be copied waits for the save.
  const KeptCopy kept = KeepBeside(kPlayerInfo, kKeptTag, KeepWay::WhileInUse, bytes);
  if (!kept.path.empty()) {
    if (kept.made) DebugLog("PlayerInfo.ini: the old list is kept as %s", kept.path.c_str());
    // Beside the list, whose folder the README names: the file's own name
    // fits the line's band, a path does not.
    notice_ = "角色列表未能完整读出, 原文件已另存为 "_gb + kept.path.substr(kept.path.rfind('/') + 1);
  } else if (kept.later) {
    DebugLog("PlayerInfo.ini: the next save keeps it beside the new list");
    notice_ = "角色列表未能完整读出, 保存新角色前原文件将另存"_gb;
  } else {
    DebugLog("PlayerInfo.ini: the old list cannot be kept (%s), so no new list can be saved", kept.why.c_str());
    notice_ = "角色列表未能完整读出, 又无法另存, 新角色不能保存"_gb;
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
  // The list on disk did not read back whole: it is kept first (unless it
  // is already: a copy that holds what the list holds now), so that nothing
  // of it is lost whatever happens to the save.
  if (keepOld_ && !ResolveDiskPath(MakeFullPath(kPlayerInfo)).empty()) {
    const KeptCopy kept = KeepBeside(kPlayerInfo, kKeptTag);
    if (kept.path.empty()) {
      DebugLog("PlayerInfo.ini: the old list cannot be kept (%s), so the list is not saved", kept.why.c_str());
      unsaved_ = true;
      return 0;
    }
    if (kept.made) DebugLog("PlayerInfo.ini: the old list is kept as %s", kept.path.c_str());
  }
  keepOld_ = false;
  TMyIniFile ini;
  ini.Create(kPlayerInfo);
  WriteList([&](const char* section, const char* key, const std::string& value) {
    ini.WriteString(section, key, value);
  });
  // A list that cannot be written (a read-only mount, a full disk, a
  // folder the game may not write) is said under the list until a save
  // works; the change waits in memory for the next one.
  unsaved_ = !ini.UpdateFile();
  if (unsaved_) return 0;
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

void TWvSelectPlayer::DrawTexts() {
  Heading("选 择 角 色"_gb);
  // What became of the list on disk, in a line under the list, in the
  // 16-dot font (the 20-dot one would not fit the copy's name in the band).
  const std::string line = Notice();
  if (line.empty()) return;
  const auto length = static_cast<std::int32_t>(line.size());
  Text16(WrapAdd(rect_.left, std::max(0, (640 - 8 * length) / 2)), WrapAdd(rect_.top, kNoticeTop), line.c_str(), 640,
         kTextR, kTextG, kTextB);
}

std::string TWvSelectPlayer::Notice() const { return unsaved_ ? std::string(kUnsavedLine) : notice_; }
