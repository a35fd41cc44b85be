// The pinyin dictionary reader and the chat's input line on fuzzed input.
// The input is a dictionary file, a line "%%", then 3-byte records:
//
//   op, key, modifiers    op % 8: 0..5 a key-down of `key` with the modifier
//                         bits (& 7) into VChat::OnKey; 6 a draw after 300 ms
//                         (and F11 when bit 3 of the modifiers is set); 7 a
//                         line into the box: the next `key` % 32 bytes of
//                         the records, as a peer's text would come.
//
// After every record: the input line holds at most 64 bytes of whole
// characters, the composed text less than 50 bytes of whole two-byte
// characters, the typed letters at most 49, and every line of the box
// whole characters.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "FuzzGame.h"
#include "engine/Message.h"
#include "engine/WvDebug.h"
#include "media/Font16.h"
#include "net/Chat.h"
#include "net/PinYin.h"
#include "platform/Clock.h"

namespace {

struct Setup {
  plat::ManualClock clock;
  Setup() {
    fuzzgame::Game& game = fuzzgame::TheGame();
    const std::string font(4096, '\x5A');
    game.Write("font/ASC16.FNT", reinterpret_cast<const std::uint8_t*>(font.data()), font.size());
    Font16.Load();
    SetDataDir("");
    plat::SetClock(&clock);
  }
};

void Check(bool ok) {
  if (!ok) std::abort();
}

// Whole characters of 0x20..0x7E, or a lead 0xA1..0xF7 with 0xA1..0xFE;
// `twoByte` allows only the latter.
bool Whole(const char* s, bool twoByte) {
  const auto* p = reinterpret_cast<const std::uint8_t*>(s);
  while (*p) {
    if (!twoByte && *p >= 0x20 && *p <= 0x7E) {
      ++p;
    } else if (p[0] >= 0xA1 && p[0] <= 0xF7 && p[1] >= 0xA1 && p[1] <= 0xFE) {
      p += 2;
    } else {
      return false;
    }
  }
  return true;
}

void CheckAll(const VChat& chat) {
  const std::size_t line = std::strlen(chat.InputLine());
  Check(line <= VChat::kMaxInput && Whole(chat.InputLine(), false));
  Check(std::strlen(PinYin.Composed()) < 50 && Whole(PinYin.Composed(), true));
  Check(PinYin.TypedLength() <= PY::kMaxTyped && std::strlen(PinYin.Typed()) == static_cast<std::size_t>(PinYin.TypedLength()));
  Check(chat.LineCount() <= VChat::kLines - 1);
  for (int n = 0; n < chat.LineCount(); ++n) Check(Whole(chat.GetLine(n)->text, false));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Setup setup;
  std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t cut = input.find("\n%%\n");
  const std::string_view table = input.substr(0, cut);
  std::string_view records = cut == std::string_view::npos ? std::string_view() : input.substr(cut + 4);

  PinYin.SetActive(false);
  PinYin.LoadTable(table);
  VChat chat;
  chat.ToggleInput();
  while (records.size() >= 3) {
    const auto op = static_cast<std::uint8_t>(records[0]);
    const auto key = static_cast<std::uint8_t>(records[1]);
    const auto modifiers = static_cast<std::uint8_t>(records[2]);
    records.remove_prefix(3);
    switch (op % 8) {
      case 6:
        setup.clock.AdvanceMs(300);
        if (modifiers & 8) chat.ToggleInput();
        chat.Draw();
        break;
      case 7: {
        const std::size_t n = std::min<std::size_t>(key % 32, records.size());
        const std::string text(records.substr(0, n));
        records.remove_prefix(n);
        chat.AddLine(text.c_str(), 0xFFFF, modifiers & 1);
        break;
      }
      default: {
        WvMsg m{0, WvMsgCode::KeyDown, key, modifiers & 7, 0};
        chat.OnKey(m);
        break;
      }
    }
    chat.Expire();
    CheckAll(chat);
  }
  PinYin.SetActive(false);
  DebugLogClear();
  return 0;
}
