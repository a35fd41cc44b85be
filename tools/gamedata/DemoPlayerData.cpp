/*
 * Supplies the player's side of the demo data as lists built in code: goods, display keys for the
 * arts, the network list, the level table and the scripts. The lists are tied together by file
 * names alone, so a renamed entry must be renamed wherever it is mentioned, DemoArts included.
 * Each list lives in a function-local static filled on the first call, so references to it stay
 * valid.
 */
#include "gamedata/DemoPlayerData.h"

#include "engine/Gb2312.h"

namespace gamedata {
namespace {

// The tooltip's 64 x 64 picture of an icon "name.mpc": "name-big.mpc".
std::string Picture(const std::string& icon) { return icon.substr(0, icon.size() - 4) + "-big.mpc"; }

// An empty icon skips Picture, which would turn it into "-big.mpc". Other names must end in a
// four-character extension, since Picture cuts off just that many: potion-life.mpc becomes
// potion-life-big.mpc.
GoodsSpec Goods(const char* name, const char* icon, int kind, int cost, const char* intro) {
  GoodsSpec g;
  g.Name = name;
  g.Icon = icon;
  g.Image = *icon ? Picture(icon) : "";
  g.Intro = intro;
  g.Kind = kind;
  g.Cost = cost;
  return g;
}

std::vector<DemoGoods> BuildGoods() {
  std::vector<DemoGoods> list;
  const auto add = [&list](const char* file, GoodsSpec g) { list.push_back({file, std::move(g)}); };
  {
    GoodsSpec g = Goods("金创药"_gb, "potion-life.mpc", 0, 30, "疗伤圣药，服后恢复一百点生命。"_gb);
    // Effect is only text and Life holds the number. Nothing links them, so a changed amount has
    // to be edited in both, and in the intro.
    g.Effect = "生命＋100"_gb;
    g.Life = 100;
    add("potion-life.ini", g);
  }
  {
    GoodsSpec g = Goods("回气丹"_gb, "potion-mana.mpc", 0, 40, "调息养气，服后恢复八十点内力。"_gb);
    g.Effect = "内力＋80"_gb;
    g.Mana = 80;
    add("potion-mana.ini", g);
  }
  {
    GoodsSpec g = Goods("行军散"_gb, "potion-thew.mpc", 0, 20, "行军必备，服后恢复八十点体力。"_gb);
    g.Effect = "体力＋80"_gb;
    g.Thew = 80;
    add("potion-thew.ini", g);
  }
  {
    GoodsSpec g = Goods("人参果"_gb, "elixir.mpc", 0, 300, "千年人参所结之果，服后生命上限增加三十。"_gb);
    g.Effect = "生命上限＋30"_gb;
    g.LifeMax = 30;
    add("elixir.ini", g);
  }
  // Equipment for each of the seven worn entries, 91 to 97.
  struct Worn {
    const char* file;
    const char* name;
    const char* part;
    const char* intro;
    const char* effect;
    // The rows below fill these by position: the belt's 60, 0, 20, 0, 0, 0, 2 means cost 60,
    // thewMax 20 and evade 2.
    int cost, lifeMax, thewMax, manaMax, attack, defend, evade;
  };
  const Worn worn[] = {
      {"helmet.ini", "铁盔"_gb, "头"_gb, "精铁打造的头盔。"_gb, "防御＋4 生命上限＋20"_gb, 120, 20, 0, 0, 0, 4, 0},
      {"amulet.ini", "玉坠"_gb, "颈"_gb, "温润的玉坠，佩之心神宁静。"_gb, "内力上限＋30"_gb, 200, 0, 0, 30, 0, 0, 0},
      {"armour.ini", "皮甲"_gb, "身"_gb, "牛皮缝制的护甲。"_gb, "防御＋8 生命上限＋40"_gb, 180, 40, 0, 0, 0, 8, 0},
      {"belt.ini", "腰带"_gb, "腰"_gb, "结实的牛皮腰带。"_gb, "体力上限＋20 闪避＋2"_gb, 60, 0, 20, 0, 0, 0, 2},
      {"sword.ini", "青钢剑"_gb, "手"_gb, "青钢锻成的长剑，锋利无比。"_gb, "攻击＋15"_gb, 250, 0, 0, 0, 15, 0, 0},
      {"bracer.ini", "护腕"_gb, "腕"_gb, "护住手腕的铁片。"_gb, "攻击＋3 防御＋3"_gb, 90, 0, 0, 0, 3, 3, 0},
      {"boots.ini", "快靴"_gb, "脚"_gb, "轻便的快靴，行走如飞。"_gb, "闪避＋6 体力上限＋10"_gb, 110, 0, 10, 0, 0, 0, 6},
  };
  for (const Worn& w : worn) {
    std::string icon = std::string(w.file);
    // Swaps the extension so that the icon follows from the file: helmet.ini gives helmet.mpc and
    // then helmet-big.mpc. Goods is called with an empty icon and both names are set afterwards.
    icon.replace(icon.size() - 4, 4, ".mpc");
    GoodsSpec g = Goods(w.name, "", 1, w.cost, w.intro);
    g.Icon = icon;
    g.Image = Picture(icon);
    g.Part = w.part;
    g.Effect = w.effect;
    g.LifeMax = w.lifeMax;
    g.ThewMax = w.thewMax;
    g.ManaMax = w.manaMax;
    g.Attack = w.attack;
    g.Defend = w.defend;
    g.Evade = w.evade;
    add(w.file, g);
  }
  {
    // Holds no amounts itself: its script manual.txt, listed in DemoGoodsScripts, adds the 150
    // experience that Effect announces, and random money besides.
    GoodsSpec g = Goods("武学心得"_gb, "manual.mpc", 2, 100, "前辈高手的习武心得，读后经验增加。"_gb);
    g.Effect = "经验＋150"_gb;
    g.Script = "manual.txt";
    add("manual.ini", g);
  }
  return list;
}

// Has no case for an empty icon, unlike Goods, so each art must name one.
ArtListKeys Keys(const char* name, const char* icon, const char* intro, int addExp) {
  ArtListKeys k;
  k.Name = name;
  k.Icon = icon;
  k.Image = Picture(icon);
  k.Intro = intro;
  k.AddExp = addExp;
  return k;
}

// File names have to match those in DemoArts exactly, since FindDemoArtKeys compares whole
// strings. The level-up effect and the fly-* attacks have no keys here.
std::vector<DemoArtKeys> BuildArtKeys() {
  return {
      {"magic-thunder.ini", Keys("雷霆一击"_gb, "thunder.mpc", "引天雷劈向敌人。"_gb, 20)},
      {"magic-fireball.ini", Keys("烈火掌"_gb, "fireball.mpc", "掌风化作火球，灼伤敌人。"_gb, 20)},
      {"magic-icearrows.ini", Keys("寒冰箭"_gb, "icearrows.mpc", "凝气成冰，数箭齐发。"_gb, 25)},
      {"magic-bladering.ini", Keys("飞刀环"_gb, "bladering.mpc", "飞刀绕身一周，四面皆伤。"_gb, 25)},
      {"magic-bladestorm.ini", Keys("刀光风暴"_gb, "bladestorm.mpc", "刀光如风暴，席卷四方。"_gb, 30)},
      {"magic-sweep.ini", Keys("横扫千军"_gb, "sweep.mpc", "一刀横扫面前的敌人。"_gb, 25)},
      {"magic-fan.ini", Keys("漫天花雨"_gb, "fan.mpc", "暗器如扇面洒出。"_gb, 25)},
      {"magic-arrowrain.ini", Keys("箭雨"_gb, "arrowrain.mpc", "万箭从天而降。"_gb, 30)},
      {"magic-icewall.ini", Keys("冰墙"_gb, "icewall.mpc", "筑起一道冰墙。"_gb, 30)},
      {"magic-firewall.ini", Keys("火墙"_gb, "firewall.mpc", "烈焰成墙，向前推进。"_gb, 30)},
      {"magic-sparkcross.ini", Keys("十字电光"_gb, "sparkcross.mpc", "电光呈十字散开。"_gb, 30)},
      {"magic-flamewedge.ini", Keys("烈焰斩"_gb, "flamewedge.mpc", "火焰呈楔形劈出。"_gb, 30)},
      {"magic-frostcone.ini", Keys("寒霜锥"_gb, "frostcone.mpc", "寒气呈锥形喷出。"_gb, 30)},
      {"magic-heal.ini", Keys("回春术"_gb, "heal.mpc", "运功疗伤，恢复自身生命。"_gb, 20)},
      {"magic-shield.ini", Keys("护体真气"_gb, "shield.mpc", "真气护体，以内力抵挡伤害。"_gb, 25)},
      {"magic-frost.ini", Keys("冰封"_gb, "frost.mpc", "以寒气冻住敌人。"_gb, 25)},
      {"magic-poison.ini", Keys("五毒掌"_gb, "poison.mpc", "掌中带毒，伤人于无形。"_gb, 25)},
      {"magic-confuse.ini", Keys("迷魂术"_gb, "confuse.mpc", "迷乱敌人心神。"_gb, 25)},
      {"magic-teleport.ini", Keys("移形换影"_gb, "teleport.mpc", "瞬间移到鼠标所指之处。"_gb, 20)},
      {"magic-blink.ini", Keys("闪身"_gb, "blink.mpc", "身形一闪，移到近处。"_gb, 20)},
      {"magic-swift.ini", Keys("神行术"_gb, "swift.mpc", "脚下生风，行走如飞。"_gb, 20)},
      {"magic-leap.ini", Keys("轻功"_gb, "leap.mpc", "提气纵身，一跃而过。"_gb, 20)},
      {"magic-summon.ini", Keys("分身术"_gb, "summon.mpc", "化出一个分身助战。"_gb, 30)},
  };
}

// Puts level 1 in rows[0], so a level is found at its number less one. At level 10 the formulas
// reach LifeMax 560, Attack 74 and Evade 28.
std::vector<LevelRow> BuildLevels() {
  std::vector<LevelRow> rows;
  int next = 0;
  for (int l = 1; l <= 10; ++l) {
    next += 100 * l;  // 100, 300, 600, 1000, ... 5500
    LevelRow r;
    r.LevelUpExp = next;
    r.LifeMax = 200 + 40 * (l - 1);
    r.ThewMax = 150 + 20 * (l - 1);
    r.ManaMax = 120 + 30 * (l - 1);
    r.Attack = 20 + 6 * (l - 1);
    r.Defend = 10 + 4 * (l - 1);
    r.Evade = 10 + 2 * (l - 1);
    r.AntiHeat = r.AntiCold = r.AntiPoison = 10 + 3 * (l - 1);
    // The other levels keep the default NewMagic. The three arts named here also stand in
    // BuildArtKeys and DemoNetArts, and a further one needs an entry in both.
    if (l == 2) r.NewMagic = "magic-thunder.ini";
    if (l == 4) r.NewMagic = "magic-icearrows.ini";
    if (l == 6) r.NewMagic = "magic-sweep.ini";
    rows.push_back(r);
  }
  return rows;
}

}  // namespace

const std::vector<DemoGoods>& DemoGoodsList() {
  static const std::vector<DemoGoods> list = BuildGoods();
  return list;
}

const std::vector<DemoArtKeys>& DemoArtListKeys() {
  static const std::vector<DemoArtKeys> list = BuildArtKeys();
  return list;
}

// Returns null for a file without keys, such as magic-levelup.ini, so check the result before use.
// Otherwise the pointer leads into the static list and stays valid.
const ArtListKeys* FindDemoArtKeys(const std::string& file) {
  for (const DemoArtKeys& a : DemoArtListKeys()) {
    if (a.file == file) return &a.keys;
  }
  return nullptr;
}

// Every art the demo teaches (by scroll or by level) is in the network
// list, so that its casts travel with an index the other machines know;
// the list loads them known but not castable, and learning selects them.
const std::vector<ArtListEntry>& DemoNetArts() {
  static const std::vector<ArtListEntry> list = {
      {1, "magic-fireball.ini", 1, 0}, {2, "magic-thunder.ini", 1, 0}, {3, "magic-heal.ini", 1, 0},
      {4, "magic-leap.ini", 1, 0},     {5, "magic-icearrows.ini", 1, 0}, {6, "magic-sweep.ini", 1, 0},
  };
  return list;
}

const std::vector<LevelRow>& DemoLevels() {
  static const std::vector<LevelRow> rows = BuildLevels();
  return rows;
}

const std::vector<DemoScript>& DemoGoodsScripts() {
  static const std::vector<DemoScript> list = {{"manual.txt", "AddRandMoney(10, 60);\r\nAddExp(150);\r\n"}};
  return list;
}

const std::vector<DemoScript>& DemoPickUpScripts() {
  // Each potion script hands over the goods file of the same base name, which has to exist in
  // BuildGoods. pill-exp.txt gives experience directly and needs no goods file.
  static const std::vector<DemoScript> list = {
      {"potion-life.txt", "AddGoods(\"potion-life.ini\");\r\n"},
      {"potion-mana.txt", "AddGoods(\"potion-mana.ini\");\r\n"},
      {"potion-thew.txt", "AddGoods(\"potion-thew.ini\");\r\n"},
      {"pill-exp.txt", "AddExp(100);\r\n"},
  };
  return list;
}

}  // namespace gamedata
