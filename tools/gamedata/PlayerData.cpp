/*
 * Writes the text of goods, level, art and player files. Most of it goes through IniText; the two
 * key-line functions return bare lines without a section head, which InsertIntoSection can place
 * into existing text. Each line they return ends in CR LF, and the insertion relies on that to
 * keep one blank line after the section.
 */
#include "gamedata/PlayerData.h"

#include "gamedata/IniText.h"

namespace gamedata {

std::string GoodsFileText(const GoodsSpec& g) {
  IniText ini;
  ini.Section("Init")
      .Key("Name", g.Name)
      .Key("Icon", g.Icon)
      .Key("Image", g.Image)
      .Key("Intro", g.Intro)
      .Key("Effect", g.Effect)
      .Key("Script", g.Script)
      .Key("Part", g.Part)
      .Key("Kind", g.Kind)
      .Key("Cost", g.Cost)
      .Key("Life", g.Life)
      .Key("Thew", g.Thew)
      .Key("Mana", g.Mana)
      .Key("LifeMax", g.LifeMax)
      .Key("ThewMax", g.ThewMax)
      .Key("ManaMax", g.ManaMax)
      .Key("Attack", g.Attack)
      .Key("Defend", g.Defend)
      .Key("Evade", g.Evade);
  return ini.Text();
}

std::string LevelTableText(const std::vector<LevelRow>& rows) {
  IniText ini;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const LevelRow& r = rows[i];
    // Section numbers start at 1, so rows[0] becomes "Level1".
    ini.Section("Level" + std::to_string(i + 1))
        .Key("LevelUpExp", r.LevelUpExp)
        .Key("LifeMax", r.LifeMax)
        .Key("ThewMax", r.ThewMax)
        .Key("ManaMax", r.ManaMax)
        .Key("Attack", r.Attack)
        .Key("Defend", r.Defend)
        .Key("Evade", r.Evade)
        .Key("AntiHeat", r.AntiHeat)
        .Key("AntiCold", r.AntiCold)
        .Key("AntiPoison", r.AntiPoison);
    // The key is left out altogether when there is no magic, rather than written empty.
    if (!r.NewMagic.empty()) ini.Key("NewMagic", r.NewMagic);
  }
  return ini.Text();
}

std::string ArtListText(const std::vector<ArtListEntry>& entries) {
  IniText ini;
  ini.Section("Head").Key("Count", static_cast<long long>(entries.size()));
  for (const ArtListEntry& e : entries) {
    // The section is named by the entry's own number, not its position, so the numbers may have
    // gaps while "Count" is still the number of entries.
    ini.Section(std::to_string(e.section)).Key("IniFile", e.file).Key("Level", e.level).Key("Exp", e.exp);
  }
  return ini.Text();
}

std::string ArtListKeyLines(const ArtListKeys& k) {
  return "Name=" + k.Name + "\r\nIcon=" + k.Icon + "\r\nImage=" + k.Image + "\r\nIntro=" + k.Intro +
         "\r\nAddExp=" + std::to_string(k.AddExp) + "\r\n";
}

std::string ArtListFileText(const ArtListKeys& keys, const std::vector<ArtListLevel>& levels) {
  std::string text = "[Init]\r\n" + ArtListKeyLines(keys) + "\r\n";
  for (std::size_t i = 0; i < levels.size(); ++i) {
    // Each level gets a fresh IniText, whose Text() ends with the blank line, so the pieces can
    // simply be joined.
    IniText level;
    level.Section("Level" + std::to_string(i + 1))
        .Key("LevelupExp", levels[i].LevelupExp)
        .Key("ManaCost", levels[i].ManaCost);
    text += level.Text();
  }
  return text;
}

std::string PlayerKeyLines(const PlayerKeys& k) {
  return "Level=" + std::to_string(k.Level) + "\r\nExp=" + std::to_string(k.Exp) +
         "\r\nLevelUpExp=" + std::to_string(k.LevelUpExp) + "\r\nFight=" + std::to_string(k.Fight) +
         "\r\nMoney=" + std::to_string(k.Money) + "\r\nMagic=" + std::to_string(k.Magic) + "\r\n";
}

std::string InsertIntoSection(const std::string& text, const std::string& section, const std::string& lines) {
  const std::string head = "[" + section + "]";
  std::size_t at = text.find(head);
  if (at == std::string::npos) {
    std::string out = text;
    // A last line without a line end would otherwise run into the new head.
    if (!out.empty() && out.back() != '\n') out += "\r\n";
    return out + head + "\r\n" + lines + "\r\n";
  }
  // The end of the section: the start of the next "[" line, or the end.
  std::size_t end = text.size();
  // The search starts at the line end after the head, so the head itself is not taken for the next
  // section.
  for (std::size_t p = text.find('\n', at); p != std::string::npos; p = text.find('\n', p + 1)) {
    if (p + 1 < text.size() && text[p + 1] == '[') {
      end = p + 1;
      break;
    }
  }
  // Before the blank lines that close the section.
  std::size_t cut = end;
  while (cut > at && (text[cut - 1] == '\r' || text[cut - 1] == '\n')) --cut;
  // With X=1 in section A, a blank line and then section B, inserting Y=2 into A cuts right after
  // X=1. The result has X=1, Y=2, one blank line and B, however many blank lines stood there
  // before.
  std::string out = text.substr(0, cut) + "\r\n" + lines;
  if (lines.empty() || lines.back() != '\n') out += "\r\n";
  out += "\r\n";
  out += text.substr(end);
  return out;
}

}  // namespace gamedata
