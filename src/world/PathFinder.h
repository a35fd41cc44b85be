// The two path finders of a character: a line stepper that follows walls,
// and a best-first search over the cells that runs once per command.
#pragma once

#include <cstdint>

class TLinePathFinder {
 public:
  constexpr TLinePathFinder() = default;
  int Init(int column, int row, int targetColumn, int targetRow);
  int NextStep(int& column, int& row);

  std::int32_t column = 0;
  std::int32_t row = 0;
  std::int32_t targetColumn = 0;
  std::int32_t targetRow = 0;
  std::int32_t blocked = 0;
  std::int32_t blockedDir = 0;
  std::int32_t side = 1;
};

class TStarPathFinder {
 public:
  static constexpr std::int32_t kCostLimit = 50;
  static constexpr int kMaxTaken = 600;

  constexpr TStarPathFinder() = default;
  ~TStarPathFinder();
  TStarPathFinder(const TStarPathFinder&) = delete;
  TStarPathFinder& operator=(const TStarPathFinder&) = delete;

  int FindPath(int startColumn, int startRow, int targetColumn, int targetRow);
  int NextStep(int& column, int& row);

  std::int32_t found = 0;
  std::int32_t costLimit = kCostLimit;

 private:
  // The search's working state lives in a pool that the next search reuses;
  // it is made on the first search.
  struct Search;
  Search* search_ = nullptr;
};
