/*
 * Builds the demo's table of arts from compact descriptions. Each add call in Build pairs a file
 * name with a Kind, the values an art keeps at every level, and a Plan, the starting values and
 * steps from which Make computes the levels. DemoArts runs Build on the first call and returns the
 * same list from then on. Designated initializers must follow the order of the fields, so moving a
 * field in Kind or Plan means reordering the entries too.
 */
#include "gamedata/DemoArts.h"

namespace gamedata {
namespace {

// How an art grows over its ten levels.
struct Plan {
  // The step counts once for each level after the first: power 60 with step 20 gives 60 at level 1
  // and 240 at level 10.
  int power = 0, powerStep = 0;  // UseEffect at level 1 and per level
  int life = -1, lifeStep = 0;   // LifeFrame (rounds of the flying image, or updates) and per level
  int width = 0, widthEvery = 0; // LineWidth at level 1, one more every widthEvery levels
  int wait = 2;
  int interval = -1;
  int mana = 0, manaStep = 0;
  const char* flyingImage = "";
  const char* vanishImage = "";
  const char* flyingSound = "";
  const char* vanishSound = "";
};

// Blending is on by default here, unlike in ArtSpec, so the two arrow entries switch it off
// explicitly.
struct Kind {
  int moveKind = 0, specialKind = 0, attribute = 0, speed = 4, region = 0, alphaBlend = 1;
  int flyingLum = 16, vanishLum = 24;
};

// Copies the fixed values, then appends kDemoArtLevels levels. Fields that neither Kind nor Plan
// holds, such as ThewCost and FlyEndFrame, keep their defaults from ArtLevel and ArtSpec.
ArtSpec Make(const Kind& k, const Plan& p) {
  ArtSpec art;
  art.MoveKind = k.moveKind;
  art.SpecialKind = k.specialKind;
  art.Attribute = k.attribute;
  art.Speed = k.speed;
  art.Region = k.region;
  art.AlphaBlend = k.alphaBlend;
  art.FlyingLum = k.flyingLum;
  art.VanishLum = k.vanishLum;
  for (int level = 1; level <= kDemoArtLevels; ++level) {
    ArtLevel l;
    l.UseEffect = p.power + p.powerStep * (level - 1);
    l.DamageIntervalFrame = p.interval;
    // Integer division makes the width grow in jumps: width 3 with widthEvery 3 gives 3 at levels
    // 1 to 3, 4 at levels 4 to 6, 5 at levels 7 to 9 and 6 at level 10. With widthEvery 0 the
    // width is constant and no division takes place.
    l.LineWidth = p.width + (p.widthEvery > 0 ? (level - 1) / p.widthEvery : 0);
    l.WaitFrame = p.wait;
    // A negative life is passed on unchanged and its step ignored, so the default -1 reaches the
    // file as it is. Otherwise life 10 with step 2 gives 28 at level 10.
    l.LifeFrame = p.life < 0 ? p.life : p.life + p.lifeStep * (level - 1);
    // Gives 100, 300, 600 and so on up to 5500 at level 10, the same series that BuildLevels in
    // DemoPlayerData.cpp adds up for the character's levels.
    l.LevelupExp = 50 * level * (level + 1);
    // A negative step makes the art cheaper with each level. Nothing clamps the result, so start
    // and step must keep level 10 above zero, as in 30 - 2 * 9 = 12.
    l.ManaCost = p.mana + p.manaStep * (level - 1);
    l.FlyingImage = p.flyingImage;
    l.VanishImage = p.vanishImage;
    l.FlyingSound = p.flyingSound;
    l.VanishSound = p.vanishSound;
    art.levels.push_back(l);
  }
  return art;
}

std::vector<DemoArt> Build() {
  std::vector<DemoArt> arts;
  const auto add = [&arts](const char* file, const Kind& k, const Plan& p) { arts.push_back({file, Make(k, p)}); };

  // Attacks: one missile toward the target with the thrower's Attack as
  // its power; the life sets the reach.
  add("fly-palm.ini", {.moveKind = 2, .speed = 6, .flyingLum = 20},
      {.life = 2, .flyingImage = "palm.mpc", .vanishImage = "hitspark.mpc", .flyingSound = "swish.wav",
       .vanishSound = "hit.wav"});
  // Like the other fly-* entries this one sets no power, mana or steps, so its ten levels differ
  // only in LevelupExp.
  add("fly-needle.ini", {.moveKind = 2, .attribute = 2, .speed = 10, .flyingLum = 22},
      {.life = 6, .flyingImage = "iceshard.mpc", .vanishImage = "shatter.mpc", .flyingSound = "swish.wav",
       .vanishSound = "ice.wav"});
  add("fly-sword.ini", {.moveKind = 2, .speed = 8, .flyingLum = 22},
      {.life = 2, .flyingImage = "crescent.mpc", .vanishImage = "hitspark.mpc", .flyingSound = "swish.wav",
       .vanishSound = "hit.wav"});
  add("fly-fire.ini", {.moveKind = 2, .attribute = 1, .speed = 8, .flyingLum = 28, .vanishLum = 31},
      {.life = 4, .flyingImage = "fireball.mpc", .vanishImage = "blast.mpc", .flyingSound = "fire.wav",
       .vanishSound = "blast.wav"});
  add("fly-claw.ini", {.moveKind = 2, .speed = 6},
      {.life = 1, .flyingImage = "claw.mpc", .vanishImage = "hitspark.mpc", .flyingSound = "swish.wav",
       .vanishSound = "hit.wav"});
  // Has the highest speed and life of the fly-* entries. As life counts rounds of the flying
  // image, the reach also depends on how many pictures arrow.mpc holds.
  add("fly-arrow.ini", {.moveKind = 2, .speed = 12, .alphaBlend = 0},
      {.life = 24, .flyingImage = "arrow.mpc", .vanishImage = "hitspark.mpc", .flyingSound = "arrow.wav",
       .vanishSound = "hit.wav"});

  // Martial arts, one or more of every move kind.
  add("magic-thunder.ini", {.moveKind = 1, .flyingLum = 31, .vanishLum = 31},
      {.power = 60, .powerStep = 20, .life = 2, .mana = 30, .manaStep = 4, .flyingImage = "lightning.mpc",
       .vanishImage = "flash.mpc", .flyingSound = "spark.wav", .vanishSound = "thunder.wav"});
  add("magic-fireball.ini", {.moveKind = 2, .attribute = 1, .speed = 8, .flyingLum = 29, .vanishLum = 31},
      {.power = 50, .powerStep = 15, .life = 5, .mana = 20, .manaStep = 3, .flyingImage = "fireball.mpc",
       .vanishImage = "blast.mpc", .flyingSound = "fire.wav", .vanishSound = "blast.wav"});
  add("magic-icearrows.ini", {.moveKind = 3, .attribute = 2, .speed = 10, .flyingLum = 22},
      {.power = 30, .powerStep = 10, .life = 6, .width = 3, .widthEvery = 3, .wait = 3, .mana = 25, .manaStep = 3,
       .flyingImage = "iceshard.mpc", .vanishImage = "shatter.mpc", .flyingSound = "ice.wav", .vanishSound = "ice.wav"});
  add("magic-bladering.ini", {.moveKind = 4, .speed = 8, .flyingLum = 20},
      {.power = 25, .powerStep = 8, .life = 8, .mana = 40, .manaStep = 4, .flyingImage = "blade.mpc",
       .vanishImage = "hitspark.mpc", .flyingSound = "swish.wav", .vanishSound = "hit.wav"});
  add("magic-bladestorm.ini", {.moveKind = 5, .speed = 6, .flyingLum = 20},
      {.power = 20, .powerStep = 6, .life = 6, .wait = 1, .mana = 60, .manaStep = 5, .flyingImage = "blade.mpc",
       .vanishImage = "hitspark.mpc", .flyingSound = "swish.wav", .vanishSound = "hit.wav"});
  add("magic-sweep.ini", {.moveKind = 6, .speed = 8, .flyingLum = 22},
      {.power = 35, .powerStep = 10, .life = 4, .wait = 1, .mana = 35, .manaStep = 4, .flyingImage = "crescent.mpc",
       .vanishImage = "hitspark.mpc", .flyingSound = "swish.wav", .vanishSound = "hit.wav"});
  add("magic-fan.ini", {.moveKind = 7, .speed = 10, .flyingLum = 20},
      {.power = 30, .powerStep = 10, .life = 8, .mana = 25, .manaStep = 3, .flyingImage = "blade.mpc",
       .vanishImage = "hitspark.mpc", .flyingSound = "swish.wav", .vanishSound = "hit.wav"});
  add("magic-arrowrain.ini", {.moveKind = 8, .speed = 12, .alphaBlend = 0},
      {.power = 25, .powerStep = 8, .life = 20, .wait = 4, .mana = 30, .manaStep = 3, .flyingImage = "arrow.mpc",
       .vanishImage = "hitspark.mpc", .flyingSound = "arrow.wav", .vanishSound = "hit.wav"});
  // Sets an interval, as the three moveKind 11 entries do; the others keep -1. The width grows
  // from 1 to 1 + 9 / 3 = 4 at level 10.
  add("magic-icewall.ini", {.moveKind = 9, .flyingLum = 22},
      {.power = 15, .powerStep = 5, .life = 8, .width = 1, .widthEvery = 3, .interval = 8, .mana = 40, .manaStep = 4,
       .flyingImage = "icepillar.mpc", .vanishImage = "shatter.mpc", .flyingSound = "ice.wav", .vanishSound = "ice.wav"});
  // Widens more slowly than the ice wall: 1 up to level 4, 2 from level 5 and 3 from level 9.
  add("magic-firewall.ini", {.moveKind = 10, .attribute = 1, .speed = 4, .flyingLum = 28, .vanishLum = 26},
      {.power = 30, .powerStep = 10, .life = 6, .width = 1, .widthEvery = 4, .mana = 45, .manaStep = 5,
       .flyingImage = "flamepillar.mpc", .vanishImage = "smoke.mpc", .flyingSound = "fire.wav",
       .vanishSound = "blast.wav"});
  // This entry and the next two share moveKind 11 and are told apart by region 1, 2 and 3; the
  // other entries leave region at 0.
  add("magic-sparkcross.ini", {.moveKind = 11, .region = 1, .flyingLum = 27, .vanishLum = 24},
      {.power = 15, .powerStep = 5, .life = 4, .interval = 6, .mana = 35, .manaStep = 4, .flyingImage = "sparks.mpc",
       .vanishImage = "hitspark.mpc", .flyingSound = "spark.wav", .vanishSound = "spark.wav"});
  add("magic-flamewedge.ini", {.moveKind = 11, .region = 2, .flyingLum = 28, .vanishLum = 24},
      {.power = 20, .powerStep = 6, .life = 4, .interval = 8, .mana = 50, .manaStep = 5,
       .flyingImage = "flamepillar.mpc", .vanishImage = "smoke.mpc", .flyingSound = "fire.wav",
       .vanishSound = "fire.wav"});
  add("magic-frostcone.ini", {.moveKind = 11, .region = 3, .flyingLum = 22},
      {.power = 18, .powerStep = 6, .life = 4, .interval = 8, .mana = 45, .manaStep = 5, .flyingImage = "frost.mpc",
       .vanishImage = "puff.mpc", .flyingSound = "cloud.wav", .vanishSound = "ice.wav"});
  // specialKind has to be read together with moveKind: the value 1 stands here under 13, in
  // magic-frost.ini under 14 and in magic-teleport.ini under 15. Power rises from 50 to 275 while
  // life stays 1.
  add("magic-heal.ini", {.moveKind = 13, .specialKind = 1, .flyingLum = 24, .vanishLum = 26},
      {.power = 50, .powerStep = 25, .life = 1, .mana = 20, .manaStep = 4, .flyingImage = "spiral.mpc",
       .vanishImage = "puff.mpc", .flyingSound = "heal.wav"});
  // No power is given, so UseEffect stays 0; a level brings longer life instead, from 10 up to 28,
  // while the mana cost rises from 40 to 76.
  add("magic-shield.ini", {.moveKind = 13, .specialKind = 3, .flyingLum = 22, .vanishLum = 24},
      {.life = 10, .lifeStep = 2, .mana = 40, .manaStep = 4, .flyingImage = "bubble.mpc", .vanishImage = "puff.mpc",
       .flyingSound = "shield.wav"});
  // Effects that follow a target live for updates, not rounds.
  add("magic-frost.ini", {.moveKind = 14, .specialKind = 1, .flyingLum = 20},
      {.power = 10, .powerStep = 5, .life = 15, .lifeStep = 2, .mana = 35, .manaStep = 4, .flyingImage = "frost.mpc",
       .vanishImage = "puff.mpc", .flyingSound = "cloud.wav", .vanishSound = "ice.wav"});
  add("magic-poison.ini", {.moveKind = 14, .specialKind = 2, .flyingLum = 18},
      {.power = 5, .powerStep = 2, .life = 15, .lifeStep = 2, .mana = 30, .manaStep = 3, .flyingImage = "poison.mpc",
       .vanishImage = "smoke.mpc", .flyingSound = "cloud.wav"});
  add("magic-confuse.ini", {.moveKind = 14, .specialKind = 3, .flyingLum = 18},
      {.life = 15, .lifeStep = 2, .mana = 35, .manaStep = 3, .flyingImage = "dizzy.mpc", .vanishImage = "puff.mpc",
       .flyingSound = "spark.wav"});
  // Player actions place no object: the pictures are named for the record
  // and never drawn, the launch sound is what is heard.
  add("magic-teleport.ini", {.moveKind = 15, .specialKind = 1},
      {.mana = 30, .manaStep = -2, .flyingImage = "teleport.mpc", .flyingSound = "teleport.wav"});
  // The cost falls to 15 - 9 = 6 at level 10. Life is left at -1, as in the other moveKind 15
  // entries.
  add("magic-blink.ini", {.moveKind = 15, .specialKind = 2},
      {.mana = 15, .manaStep = -1, .flyingImage = "teleport.mpc", .flyingSound = "teleport.wav"});
  add("magic-swift.ini", {.moveKind = 15, .specialKind = 4}, {.mana = 20, .manaStep = -1, .flyingSound = "swish.wav"});
  add("magic-leap.ini", {.moveKind = 15, .specialKind = 5}, {.mana = 10, .flyingSound = "swish.wav"});
  // The one moveKind 15 entry whose cost rises with the level, from 80 to 125.
  add("magic-summon.ini", {.moveKind = 15, .specialKind = 6},
      {.mana = 80, .manaStep = 5, .flyingImage = "summon.mpc", .flyingSound = "summon.wav"});

  // The sparkle of a level gained, on the player's character.
  add("magic-levelup.ini", {.moveKind = 13, .flyingLum = 28, .vanishLum = 24},
      {.life = 2, .flyingImage = "levelup.mpc", .vanishImage = "puff.mpc", .flyingSound = "levelup.wav"});
  return arts;
}

}  // namespace

// The function-local static is built once, even when several threads make the first call, and the
// reference stays valid until the program ends.
const std::vector<DemoArt>& DemoArts() {
  static const std::vector<DemoArt> arts = Build();
  return arts;
}

}  // namespace gamedata
