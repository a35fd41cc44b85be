// The parts of the demo game folder; each writes its files below root and
// returns false (after saying why on stderr) when it cannot.
#pragma once

#include <string>

namespace mkgame {

bool MakeFolders(const std::string& root);
bool MakeTitlePicture(const std::string& root);
// The title's window and button layouts in "\ini\ui\title", the buttons'
// plaques in "\mpc\ui\title" and their hover sound "\sound\Hover.wav".
bool MakeTitleButtons(const std::string& root);
// The animated mouse cursor "\mpc\ui\common\mouse.mpc".
bool MakeCursor(const std::string& root);
// The four fonts of "\font", from the system's font packages.
bool MakeFonts(const std::string& root);
// Sound effects in "\sound" and the music in "\music", synthesised.
bool MakeSounds(const std::string& root);
bool MakeMusic(const std::string& root);
// "\video\logo.avi" and "\video\team.avi", painted and scored in code.
bool MakeVideos(const std::string& root);
// The characters: figures, shadows, sounds, resource files, templates and
// the player figures.
bool MakeFigures(const std::string& root);
// Map objects: templates, resource files, sprites, shadows and sounds.
bool MakeObjects(const std::string& root);
// The lobby's skin in "\mpc\ui\lobby" and the layouts of the seven lobby
// screens, "\ini\ui\SelectConnect" to "\ini\ui\SessionEnd".
bool MakeLobbySkin(const std::string& root);
bool MakeLobbyLayouts(const std::string& root);
// The portraits of the four classes, "\mpc\ui\common\IntroHeader0..3.mpc".
bool MakePortraits(const std::string& root);
// The network maps, their tiles, start positions and the map list.
bool MakeMaps(const std::string& root);
// The scripts of "\script\Common" and "\script\goods" (the maps' own
// come with the maps, Scripts.h).
bool MakeScripts(const std::string& root);
// Missiles and martial-art effects: pictures, sounds and art files.
bool MakeMissiles(const std::string& root);
// The bottom bar "\ini\ui\bottom" and the column of life, stamina and
// inner-force bars "\ini\ui\column", with their pictures.
bool MakeBottomBar(const std::string& root);
// The goods, martial-arts and state panels: "\ini\ui\goods", "magic" and
// "state", with their pictures.
bool MakePanelBoards(const std::string& root);
// The in-game menu "\ini\ui\system", the option panel "\ini\ui\option",
// the message band "\ini\ui\message" and the tooltip "\ini\ui\tooltip",
// with their pictures.
bool MakePanelMenus(const std::string& root);
// The dialogue panel "\ini\ui\dialog", the portraits of "\mpc\portrait"
// and the conversations "Talk.txt" of both maps.
bool MakeDialogue(const std::string& root);
// The pinyin dictionary "\Net\Winpy.doc", from the Rime pinyin dictionary.
bool MakePinyinTable(const std::string& root);
// The pinyin box and the chat's caret in "\mpc\ui\Common".
bool MakeChineseInput(const std::string& root);
// The local player's goods, art icons and list, levels, spectator eye,
// player keys and pick-up scripts.
bool MakePlayerContent(const std::string& root);
// The duel map's pick-up scripts, the arena's own (after every step that
// writes scripts).
bool MakeDuelScripts(const std::string& root);
// Last step: moves a part of the tree into "\Data\NetRes.dat".
bool MakePack(const std::string& root);

}  // namespace mkgame
