// What the chat tests share: a game folder with an open 640x480 display
// (5-6-5 unless a test opens 5-5-5), a manual clock, a 16-dot font of solid
// blocks, a small pinyin dictionary in the global pinyin input, the
// stand-in network game emptied, default options, and key helpers that type
// a text through the key tables.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/Message.h"
#include "engine/WvDebug.h"
#include "frontend/KeyTable.h"
#include "gamedata/PinyinTable.h"
#include "media/Font16.h"
#include "media/ImgLib.h"
#include "media/SpriteFixture.h"
#include "net/Chat.h"
#include "net/NetMsg.h"
#include "net/NetPlayerSet.h"
#include "net/PinYin.h"
#include "platform/Input.h"
#include "support/TestSupport.h"
#include "world/Game.h"

namespace chattest {

namespace Key = plat::Key;

inline WvMsg Down(int key, int modifiers = 0) { return WvMsg{0, WvMsgCode::KeyDown, key, modifiers, 0}; }

// What the network game sent while a test ran: the texts of its chat
// lines (2210) and the kill limits (2300), in order.
inline std::vector<std::string>& SentChats() {
  static std::vector<std::string> texts;
  return texts;
}
inline std::vector<std::int32_t>& SentLimits() {
  static std::vector<std::int32_t> limits;
  return limits;
}
inline int CaptureSend(void*, std::uint32_t, const void* data, std::uint32_t size, std::uint32_t receiver) {
  const auto* m = static_cast<const std::uint8_t*>(data);
  if (size < 4 || receiver != 0) return 0;
  const std::uint32_t type = m[0] | m[1] << 8 | m[2] << 16 | static_cast<std::uint32_t>(m[3]) << 24;
  if (type == MSG_CHAT) {
    const std::int32_t length = NetChatLength(m, size);
    if (length < 0) return 0;
    SentChats().emplace_back(reinterpret_cast<const char*>(m + 5), static_cast<std::size_t>(length));
  } else if (type == MSG_CONTROL && size == 8) {
    SentLimits().push_back(static_cast<std::int32_t>(m[4] | m[5] << 8 | m[6] << 16 | static_cast<std::uint32_t>(m[7]) << 24));
  }
  return 1;
}
inline std::vector<std::string> Sent() { return SentChats(); }

// The names of the players the host dropped (the session's DestroyPlayer),
// in order.
inline std::vector<std::string>& Kicked() {
  static std::vector<std::string> names;
  return names;
}
inline int CaptureDestroy(void*, std::uint32_t dpid) {
  const std::int32_t slot = NetPlayerSet.FindSlot(dpid);
  Kicked().push_back(slot >= 0 ? NetPlayerSet.Player(slot).name : "?");
  return 1;
}

// This machine in the network game: host or not, in `slot`, named `name`;
// the other slot named `other`.
inline void Seat(bool host, int slot, const char* name, int otherSlot, const char* other) {
  NetPlayerSet.SetHost(host, host ? 10 + slot : 10 + otherSlot);
  NetPlayerSet.SetLocal(slot, 10 + slot);
  NetPlayerSet.SetPlayer(slot, 10 + slot, 1, 0, 0);
  std::strcpy(NetPlayerSet.Player(slot).name, name);
  NetPlayerSet.SetPlayer(otherSlot, 10 + otherSlot, 2, 0, 0);
  std::strcpy(NetPlayerSet.Player(otherSlot).name, other);
}
inline void Unseat() {
  for (int i = 0; i < VNetPlayerSet::kSlots; ++i) NetPlayerSet.FreeSlot(i);
  NetPlayerSet.SetLocal(-1, 0);
  NetPlayerSet.SetHost(true, 0);
  NetPlayerSet.Reset();
  NetPlayerSet.SetKillLimit(15);
  NetPlayerSet.SetGameMode(0);
  SentChats().clear();
  SentLimits().clear();
  Kicked().clear();
}

// The best kills of the game: another player's kills of ours.
inline void GiveBestKills(int slot, int otherSlot, int n) {
  for (int i = 0; i < n; ++i) NetPlayerSet.CountKill(100 + otherSlot, 100 + slot);
}

// The ring's texts, oldest first.
inline std::vector<std::string> Lines(const VChat& chat) {
  std::vector<std::string> out;
  for (int n = 0; n < chat.LineCount(); ++n) out.push_back(chat.GetLine(n)->text);
  return out;
}

class ChatTest : public spritetest::SpriteTest {
 protected:
  void SetUp() override {
    SpriteTest::SetUp();
    clock_->SetTick(1000);
    dir_.Write("\\font\\ASC16.FNT", std::string(4096, '\xFF'));
    dir_.Write("\\font\\HZK16.FNT", std::string(87 * 94 * 32, '\xFF'));
    ASSERT_EQ(Font16.Load(), 1);
    ASSERT_EQ(PinYin.LoadTable(gamedata::EncodePinyinTable({{"hao", "好"_gb},
                                                            {"ni", "你"_gb},
                                                            {"ni", "泥"_gb},
                                                            {"nihao", "你好"_gb},
                                                            {"zhongguo", "中国"_gb}})),
              1);
    PinYin.SetActive(false);
    Unseat();
    NetPlayerSet.SetSendHook(&CaptureSend, nullptr);
    NetPlayerSet.SetSessionHooks(nullptr, &CaptureDestroy, nullptr);
    Seat(true, 0, "Dondon", 1, "Wolf");
    Game.chatLines = 1;
    MessageQueue.Clear();
    SetDataDir("");
    DebugLogClear();
    chat_.ToggleInput();
  }
  void TearDown() override {
    // The fixture's block glyphs draw every name alike: no test after this
    // one meets them.
    Font16 = TFont16{};
    PinYin.SetActive(false);
    PinYin.LoadTable("0\r\n");
    Unseat();
    NetPlayerSet.SetSendHook(nullptr, nullptr);
    NetPlayerSet.SetSessionHooks(nullptr, nullptr, nullptr);
    Game.chatLines = 1;
    for (int h = 1; h < TImgLib::kSlots; ++h) {
      while (ImgLib.Count(h) > 0) ImgLib.Free(h);
    }
    SpriteTest::TearDown();
  }

  // Presses a key; true when the chat consumed it.
  bool Press(int key, int modifiers = 0) {
    WvMsg m = Down(key, modifiers);
    chat_.OnKey(m);
    return m.code == WvMsgCode::None;
  }
  // Types ASCII text through the key tables, switching the shifted-keys
  // flag as each character needs.
  void Type(const std::string& text) {
    for (char c : text) {
      int key = 0;
      bool shifted = false;
      for (const KeyTableRow& row : KeyTable) {
        if (row.text == std::string(1, c)) key = static_cast<int>(row.code);
      }
      if (!key) {
        for (const KeyTableRow& row : ShiftKeyTable) {
          if (row.text == std::string(1, c)) key = static_cast<int>(row.code);
        }
        shifted = true;
      }
      ASSERT_NE(key, 0) << c;
      chat_.SetShiftKeys(shifted);
      ASSERT_TRUE(Press(key)) << c;
    }
    chat_.SetShiftKeys(0);
  }
  void Enter() { ASSERT_TRUE(Press(Key::Enter)); }

  testsupport::ScopedManualClock clock_;
  VChat chat_;
};

}  // namespace chattest
