// What the network game asks of the rest of the program when it applies a
// message or a rule: the characters of the player slots, the local player,
// the map objects, the missiles, the chat, the session end screen and the
// screen state. The program's own steps are installed from the start;
// tests swap in recording ones and put the table back.
#pragma once

#include <cstdint>

struct NetWorld {
  // --- characters of the table ---
  // Initialises the character slot and loads the record (section "Init",
  // without the player flag) and its resources from the figure file
  // "Player<figure>.ini" of "\Net\Player"; 1 when the record loaded.
  int (*loadFigure)(int npc, int figure);
  // Frees the character: it leaves its cell, its resources are freed.
  void (*freeNpc)(int npc);
  // Places the character on the cell (the nearest free one when taken),
  // standing.
  void (*placeNpc)(int npc, int column, int row);
  void (*commandNpc)(int npc, int code, int column, int row);
  void (*standNpc)(int npc);
  // The character enters its death.
  void (*killNpc)(int npc);
  bool (*inMap)(int column, int row);
  // Start cells of the map: 0 a reborn position at random, 1 a red start,
  // 2 a white start.
  void (*startCell)(int which, std::int32_t& column, std::int32_t& row);
  // How many cells a cell lies off where this machine has the character:
  // its cell, or the way of its walk in progress (the walk or run it
  // carries out, and the one it is told to take up next); -1 when the
  // character is not in the table.
  int (*offWay)(int npc, int column, int row);
  // How many cells apart two cells lie, as offWay counts them.
  int (*cellsApart)(int column, int row, int otherColumn, int otherRow);

  // --- the local player ---
  // Loads the local player from the figure file into the character slot.
  int (*loadLocal)(const char* file, int npc);
  // Places the local player's character and centres the view on it.
  void (*placeLocal)(int column, int row);
  void (*centerView)();
  // The local martial-arts list's entry that carries a network index; 0
  // for none.
  int (*findArt)(int index);

  // --- map objects (slots from messages are checked there) ---
  // The host's grant of a request by the player of character `requester`:
  // 1 when the item was taken away here and the grant is to be sent.
  int (*grantRequest)(int obj, int requester);
  // A grant: the getter uses the item, every other machine takes it away.
  int (*applyGrant)(int obj, bool toLocalPlayer);
  // An item taken away before this machine joined, for what is left.
  int (*takeAwayJoined)(int obj, std::uint32_t awayMs);
  // True when the object exists and is taken away; awayMs is then how long
  // it has been away.
  bool (*objectAway)(int obj, std::uint32_t& awayMs);

  // --- the rest ---
  void (*stopMissiles)();
  // A line of the chat box in a 16-bit colour, large: the 20-dot font.
  void (*chatLine)(const char* text, std::uint32_t colour, int large);
  // Red and white in the display's pixel format.
  std::uint32_t (*red)();
  std::uint32_t (*white)();
  // The session end screen's result lines (a player's name and kills; the
  // screen makes the line) and winner flag.
  void (*clearResults)();
  void (*setResult)(int position, const char* name, std::int32_t kills);
  void (*setWinner)(int flag);
  void (*enterState)(int state);
};

NetWorld& NetWorldTable();
const NetWorld& NetDefaultWorld();
