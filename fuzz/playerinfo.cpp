// The character list file "\Net\Player\PlayerInfo.ini" as the character
// screen reads it: at most 32 entries, each with a name that keeps the name
// rule and a class 0..3; what it took is written back and read again the
// same; a list that did not read back whole is kept beside it as it was,
// and one that is not kept loses no character to the save.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "FuzzGame.h"
#include "engine/IniFile.h"
#include "frontend/PlayerName.h"
#include "frontend/SelectPlayer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fuzzgame::Game& game = fuzzgame::TheGame();
  static const bool ready = [&] {
    std::error_code ec;
    std::filesystem::create_directories(game.root + "/Net/Player", ec);
    return !ec;
  }();
  if (!ready) return 0;
  game.Write("Net/Player/PlayerInfo.ini", data, size);
  TWvSelectPlayer first;
  first.Enter();
  if (first.Count() < 0 || first.Count() > TWvSelectPlayer::kMaxPlayers) std::abort();
  if (first.PlayerList.Rows().Count != first.Count() + 2) std::abort();
  for (int i = 0; i < first.Count(); ++i) {
    const PlayerRecord& p = first.Saved(i);
    if (p.name[31] != 0 || !IsValidPlayerName(p.name) || p.type < 0 || p.type > 3) std::abort();
  }
  if (first.SavePlayerInfo() != 1) std::abort();
  // At most one copy, and it is the input itself; removed, so every input
  // starts without one.
  const std::string kept = game.root + "/Net/Player/PlayerInfo.ini.kept-1";
  const std::string input(reinterpret_cast<const char*>(data), size);
  std::error_code ec;
  if (std::filesystem::exists(kept, ec)) {
    std::ifstream in(kept, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (text != input) std::abort();
    std::filesystem::remove(kept, ec);
  } else {
    // Nothing kept: every character of the input is in the list.
    WalkIniText(
        input, [](std::string_view) {},
        [&](std::string_view line, bool) {
          const std::size_t eq = line.find('=');
          if (eq == std::string_view::npos || !IniNameEquals(line.substr(0, eq), "Name")) return;
          bool found = false;
          for (int i = 0; i < first.Count() && !found; ++i) found = line.substr(eq + 1) == first.Saved(i).name;
          if (!found) std::abort();
        });
  }
  if (std::filesystem::exists(game.root + "/Net/Player/PlayerInfo.ini.kept-2", ec)) std::abort();
  TWvSelectPlayer second;
  second.Enter();
  if (second.Count() != first.Count()) std::abort();
  for (int i = 0; i < first.Count(); ++i) {
    if (std::memcmp(&first.Saved(i), &second.Saved(i), sizeof(PlayerRecord)) != 0) std::abort();
  }
  // The program's own list reads back whole: saved again, nothing is kept.
  if (second.SavePlayerInfo() != 1 || std::filesystem::exists(kept, ec)) std::abort();
  return 0;
}
