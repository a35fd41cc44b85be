// The character list (state 5): create a new character, play under the
// login name, or play a saved character; Delete removes a saved one, Back
// returns to the connection screen. The saved characters are the file
// "PlayerInfo.ini" in "\Net\Player":
//
//     [Init]       Count=N
//     [Player000]  Name=...  Type=0..3      (0-based positions, in list order)
//
// The file is outside input: of its first Count sections (at most 32) the
// entries whose name keeps the name rule (PlayerName.h) are taken, a class
// outside 0..3 reads as 0, and the count is the number taken. A file that
// does not read back whole (it cannot be read, is not GB2312 text, or a save
// of what was taken would not write back every line of it: a character
// whose section line is damaged, a second Name, a class read as 0, a key
// or a section of its own, a Count that is not the number taken) is said
// in the debug log and kept beside the list as "PlayerInfo.ini.kept-N"
// (Files.h, KeepBeside: a copy of the bytes read, made as it is read, so
// that nothing later written into the list changes it; what cannot be
// copied is kept before a save replaces it), so a save never loses a
// character it could not read; the screen says where it is kept, or that
// no new character can be saved when it cannot be kept. The file is read
// and written without following a link on the way from the game folder.
// The list is written afresh (through a temporary file) when a character
// is created or deleted, and at Back and at shut-down only when it changed
// in this run and is not yet saved, so a run that changed nothing leaves
// the file as it was. A save that fails says so under the list until one
// works (and the creation screen's on the session list).
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "engine/Gb2312.h"
#include "frontend/LobbyScreen.h"
#include "frontend/NkButton.h"
#include "frontend/NkListBox.h"
#include "frontend/NkPicture.h"
#include "net/Records.h"

class TWvSelectPlayer : public TWvLobbyScreen {
 public:
  static constexpr std::int32_t kMaxPlayers = 32;
  // A login name longer than this is not taken.
  static constexpr std::size_t kMaxUserName = 14;

  TWvSelectPlayer();
  // Data directory "\ini\ui\SelectPlayer": the window, the fires, the
  // portrait, the list and the three buttons.
  void Init();
  // The login name, the list rows, then the saved characters from the file
  // (unless a change in memory could not be saved yet: it is saved now, or
  // kept, not overwritten by the older file).
  void Enter();
  // Writes the whole list; 1, or 0 (and the old file kept) when the write
  // failed.
  int SavePlayerInfo();
  // Saves when the list changed in this run and is not yet saved (Back and
  // the shut-down).
  int SaveIfChanged();
  // The rows from memory, and the portrait of the selected row.
  void RebuildList();
  // The creation screen's new character, at the end of the list; 0 when
  // the list is full.
  int AddPlayer(const PlayerRecord& player);

  // The line under the list, the top of its 16 rows from the screen's top.
  // Every line it shows is at most 61 bytes (488 pixels), inside the band
  // the lobby's window draws there (x 60 to 580).
  static constexpr std::int32_t kNoticeTop = 372;
  // The line while the list in memory could not be saved.
  static constexpr const char* kUnsavedLine = "角色列表未能保存: 请腾出磁盘空间或使游戏目录可写"_gb;
  // What the session list says when a new character could not be saved.
  static constexpr const char* kNewUnsavedLine = "新角色未能保存: 请腾出磁盘空间或使游戏目录可写"_gb;

  std::int32_t Count() const { return count_; }
  // The line the screen shows under the list: that its list could not be
  // saved, or what became of a list that did not read back whole; empty
  // when there is none.
  std::string Notice() const;
  const PlayerRecord& Saved(std::int32_t i) const { return players_[i & 31]; }
  const char* UserName() const { return userName_; }
  bool Changed() const { return changed_; }

  NkPicture IntroHeader;
  NkListBox PlayerList;
  NkButton OkBtn;
  NkButton DeleteBtn;
  NkButton BackBtn;

 protected:
  void OnMessage(WvMsg& message) override;
  void DrawTexts() override;

 private:
  void TakeUserName();
  void LoadPlayerInfo();
  // The file on disk does not read back whole: said, and kept at once as a
  // copy of the bytes read (when they were).
  void Damaged(const std::string& why, std::optional<std::string_view> bytes = std::nullopt);
  // The list as the save writes it, key by key.
  template <typename Put>
  void WriteList(Put&& put) const {
    put("Init", "Count", std::to_string(count_));
    for (std::int32_t i = 0; i < count_; ++i) {
      char section[24];
      std::snprintf(section, sizeof section, "Player%03d", static_cast<int>(i));
      put(section, "Name", std::string(players_[i].name));
      put(section, "Type", std::to_string(players_[i].type));
    }
  }
  void FillRows();
  void ShowPortrait(std::int32_t row);
  void Ok();
  void Delete();

  PlayerRecord players_[kMaxPlayers];
  std::int32_t count_ = 0;
  char userName_[32] = {};
  bool changed_ = false;
  // The file read last did not read back whole: the next save keeps it.
  bool keepOld_ = false;
  // The last save failed.
  bool unsaved_ = false;
  std::string notice_;
};

// Built at program start (its widgets take ids), so not constinit.
extern TWvSelectPlayer SelectPlayer;

// The portrait of a class 0..3 (class 0 for any other).
void PortraitName(std::int32_t type, char* out, std::size_t size);
