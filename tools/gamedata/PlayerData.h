// Writers of the files the local player reads: goods files ("\ini\goods"),
// the level table ("\ini\level\level.ini"), martial-arts lists ("\Net\magic.ini"
// and the saved "magic.ini"), the keys the martial-arts list reads from an
// art file, and the six player keys of a player record.
#pragma once

#include <string>
#include <vector>

namespace gamedata {

struct GoodsSpec {
  std::string Name, Icon, Image, Intro, Effect, Script, Part;
  int Kind = 0;  // 0 consumable, 1 equipment, 2 script item
  int Cost = 0;
  int Life = 0, Thew = 0, Mana = 0;
  int LifeMax = 0, ThewMax = 0, ManaMax = 0;
  int Attack = 0, Defend = 0, Evade = 0;
};
// Section "Init" with every key.
std::string GoodsFileText(const GoodsSpec& goods);

struct LevelRow {
  int LevelUpExp = 0;  // experience for the next level; 0: no such level
  int LifeMax = 100, ThewMax = 100, ManaMax = 100;
  int Attack = 10, Defend = 10, Evade = 10;
  int AntiHeat = 10, AntiCold = 10, AntiPoison = 10;
  std::string NewMagic;
};
// "Level1" for rows[0], "Level2" for rows[1], ...
std::string LevelTableText(const std::vector<LevelRow>& rows);

struct ArtListEntry {
  int section = 0;  // the entry number, also the art's network index
  std::string file;
  int level = 1;
  int exp = 0;
};
// "Head"/"Count" and one section per entry.
std::string ArtListText(const std::vector<ArtListEntry>& entries);

// The keys an art file gives the martial-arts list in "Init", as lines.
struct ArtListKeys {
  std::string Name, Icon, Image, Intro;
  int AddExp = 20;
};
std::string ArtListKeyLines(const ArtListKeys& keys);
// A whole art file as the list reads it: "Init" with the keys, then
// "Level1".."LevelN" with LevelupExp and ManaCost (for tests; the missile
// kinds' keys come from ArtFile.h).
struct ArtListLevel {
  int LevelupExp = 0;
  int ManaCost = 0;
};
std::string ArtListFileText(const ArtListKeys& keys, const std::vector<ArtListLevel>& levels);

struct PlayerKeys {
  int Level = 1, Exp = 0, LevelUpExp = 100, Fight = 1, Money = 100, Magic = 0;
};
std::string PlayerKeyLines(const PlayerKeys& keys);
// Inserts lines at the end of a section of INI text (the section is added
// at the end when the text has none).
std::string InsertIntoSection(const std::string& text, const std::string& section, const std::string& lines);

}  // namespace gamedata
