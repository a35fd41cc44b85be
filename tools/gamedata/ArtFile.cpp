/*
 * Turns an ArtSpec held in memory into the text of one art file: the Init section first, then one
 * section for each element of levels, in vector order. An IniText gathers the keys and gives the
 * finished text at the end; writing it to disk is left to the caller.
 */
#include "gamedata/ArtFile.h"

#include "gamedata/IniText.h"

namespace gamedata {

std::string ArtFileText(const ArtSpec& art) {
  IniText ini;
  ini.Section("Init")
      .Key("MoveKind", art.MoveKind)
      .Key("SpecialKind", art.SpecialKind)
      .Key("Attribute", art.Attribute)
      .Key("Speed", art.Speed)
      .Key("Region", art.Region)
      .Key("AlphaBlend", art.AlphaBlend)
      .Key("FlyingLum", art.FlyingLum)
      .Key("VanishLum", art.VanishLum)
      .Key("FlyStartFrame", art.FlyStartFrame)
      .Key("FlyEndFrame", art.FlyEndFrame)
      .Key("FlyKeyFrame", art.FlyKeyFrame);
  for (std::size_t i = 0; i < art.levels.size(); ++i) {
    const ArtLevel& l = art.levels[i];
    // Section numbers start at 1, so levels[0] becomes Level1 and levels[9] Level10; an empty
    // vector leaves Init alone.
    ini.Section("Level" + std::to_string(i + 1))
        .Key("UseEffect", l.UseEffect)
        .Key("DamageIntervalFrame", l.DamageIntervalFrame)
        .Key("LineWidth", l.LineWidth)
        .Key("WaitFrame", l.WaitFrame)
        .Key("LifeFrame", l.LifeFrame)
        .Key("LevelupExp", l.LevelupExp)
        .Key("ThewCost", l.ThewCost)
        .Key("ManaCost", l.ManaCost)
        .Key("FlyingImage", l.FlyingImage)
        .Key("VanishImage", l.VanishImage)
        .Key("FlyingSound", l.FlyingSound)
        .Key("VanishSound", l.VanishSound);
  }
  return ini.Text();
}

}  // namespace gamedata
