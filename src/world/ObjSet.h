// Operations over the map objects: the object file of a map, templates,
// the per-frame passes, lookups, and the steps of the host's arbitration
// of pick-up items.
#pragma once

#include <cstdint>

// A player's character takes an item from a cell this far off (in cells),
// and the host grants a request from a character this much farther off:
// the requester's walk there reaches the host a little late.
inline constexpr int kObjPickUpReach = 1;
inline constexpr int kObjRequestSlack = 2;

class TObjSet {
 public:
  constexpr TObjSet() = default;

  // The object file of a saved game ("\save\game\<name>") when there is
  // one, else the map's own (scripts and saved games).
  int Load(const char* name);
  // The map's own object file only (the network map's load).
  int LoadFromMap(const char* name);
  // Always into "\save\game\": the map's shipped file is never written.
  int Save(const char* name);
  int Add(int column, int row, int direction, const char* templateName);
  void Clear();
  void Update();
  void Light();
  void DrawAt(int column, int row);
  int Count() const;
  int FindFree() const;
  int Find(const char* name) const;
  void Delete(const char* name);
  void GetFileName(char out[80]) const;

  // --- arbitration of pick-up items; slots from messages are checked ---
  // The local player's character stands at the object and may use it
  // (TObj::CanUse): anything but a pick-up is used; a pick-up is used and
  // granted to ourselves on the host, requested from the host elsewhere.
  // 1 when something was used or requested.
  int UseOrRequest(int slot);
  // A request (2000) reaching this machine from the player of character
  // `requester`: only the host grants, only an item on the map or coming
  // back, and only to a requester whose character stands within reach of
  // it here (the pick-up distance and what a message in flight lets it
  // move); it is taken away here. 1 when the grant is to be sent (2001
  // naming the requester).
  int GrantRequest(int slot, int requester);
  // A grant (2001): the getter uses the item, every other machine takes it
  // away. 1 when the item was acted on.
  int ApplyGrant(int slot, bool toLocalPlayer);
  // An item taken before this machine joined: away for what is left of the
  // 15 s. 1 when the item was acted on.
  int TakeAwayJoined(int slot, std::uint32_t awayMs);
  // How long an item that is away has been away, counted against its 15 s
  // (for the state sent to a joining player); 0 when it is not away.
  std::uint32_t TimeAway(int slot) const;

 private:
  int LoadFrom(const char* name, bool savedFirst);

  char fileName_[80] = {};
};

extern TObjSet ObjSet;
