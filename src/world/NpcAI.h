// The AI of the characters: run at a character's decision point, it stores
// the pending commands the character carries out right after.
#pragma once

#include <cstdint>

// A behaviour that may decide for a fighter instead of the ordinary rules.
class CAi {
 public:
  explicit CAi(std::int32_t type) : type_(type) {}
  virtual ~CAi() = default;
  // 1 when the behaviour has decided for the character this time.
  virtual int ProcessAI(int slot) = 0;
  virtual int GetType() const { return type_; }

 protected:
  std::int32_t type_;
};

// Keeps away from the characters that have killed.
class CAI_SHOOK : public CAi {
 public:
  CAI_SHOOK() : CAi(1) {}
  int ProcessAI(int slot) override;
  std::int32_t last = 0;
};

// Keeps at attack range.
class CAI_KU : public CAi {
 public:
  CAI_KU() : CAi(2) {}
  int ProcessAI(int slot) override;
  std::int32_t unused = 0;
};

class TNpcAI {
 public:
  static constexpr int kBehaviours = 20;

  constexpr TNpcAI() = default;
  ~TNpcAI();
  TNpcAI(const TNpcAI&) = delete;
  TNpcAI& operator=(const TNpcAI&) = delete;

  void Process(int slot);
  // The behaviour of an AI type, made on first use; null for none.
  CAi* Behaviour(int type);

  std::int32_t current = 0;
  std::int32_t enabled = 1;

 private:
  CAi* cache_[kBehaviours] = {};
};

extern TNpcAI NpcAI;
