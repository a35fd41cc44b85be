// The line stepper and the best-first search over the map's cells.
#include "world/PathFinder.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "world/Map.h"

namespace {

int Turn(int direction, int side) { return (direction + (side > 0 ? 1 : 7)) & 7; }

// The high flag bits of a cell, lifted for the time of a search so that a
// character standing on the cell does not block the way to it.
class LiftedBits {
 public:
  LiftedBits(int column, int row) : column_(column), row_(row) {
    if (!Map.InMap(column, row)) return;
    inMap_ = true;
    bits_ = static_cast<std::uint8_t>(Map.GetFlags(column, row)) & 0xF0;
    Map.SetBarrier(column, row, 0);
  }
  ~LiftedBits() {
    if (inMap_) Map.SetBarrier(column_, row_, bits_);
  }
  LiftedBits(const LiftedBits&) = delete;
  LiftedBits& operator=(const LiftedBits&) = delete;

 private:
  int column_, row_;
  bool inMap_ = false;
  std::uint8_t bits_ = 0;
};

}  // namespace

// --- the line stepper ------------------------------------------------------------

int TLinePathFinder::Init(int c, int r, int tc, int tr) {
  column = c;
  row = r;
  targetColumn = tc;
  targetRow = tr;
  blocked = 0;
  side = 1;
  return 1;
}

int TLinePathFinder::NextStep(int& outColumn, int& outRow) {
  if (column == targetColumn && row == targetRow) return 0;
  const LiftedBits lifted(targetColumn, targetRow);
  do {
    const int d = blocked == 0 ? Map.GetDir(column, row, targetColumn, targetRow) : WallDirection();
    if (Map.CanWalk(column, row, d)) {
      Map.Neighbour(column, row, d);
      outColumn = column;
      outRow = row;
      return 1;
    }
    blockedDir = d;
    if (blocked == 0) side = ChooseSide(d);
    ++blocked;
  } while (blocked < 5);
  return 0;
}

// Following the wall on the turn side: try the blocked direction, then one
// turn further; when one is free, turn the blocked direction back toward
// the wall and count one block less.
int TLinePathFinder::WallDirection() {
  int v = blockedDir;
  if (!Map.CanWalk(column, row, v)) {
    v = Turn(blockedDir, side);
    if (!Map.CanWalk(column, row, v)) return Turn(v, side);
  }
  blockedDir = Turn(Turn(blockedDir, -side), -side);
  --blocked;
  return v;
}

// The side whose simulated walk reaches the target in fewer steps; -1 on a
// tie.
int TLinePathFinder::ChooseSide(int direction) const {
  return Simulate(direction, -1) > Simulate(direction, 1) ? 1 : -1;
}

int TLinePathFinder::Simulate(int direction, int s) const {
  int c = column, r = row;
  int steps = 0, count = 0, bdir = direction;
  for (;;) {
    int go;
    if (count != 0) {
      if (Map.CanWalk(c, r, bdir)) {
        go = bdir;
        bdir = Turn(Turn(bdir, -s), -s);
        --count;
      } else {
        go = Turn(bdir, s);
        if (Map.CanWalk(c, r, go)) {
          bdir = Turn(Turn(bdir, -s), -s);
          --count;
        } else {
          go = Turn(go, s);
        }
      }
    } else {
      go = Map.GetDir(c, r, targetColumn, targetRow);
    }
    if (Map.CanWalk(c, r, go)) {
      Map.Neighbour(c, r, go);
      if (++steps == 100) return 100;
    } else {
      ++count;
      bdir = go;
      if (count == 5) return 100;
    }
    if (c == targetColumn && r == targetRow) return steps;
  }
}

// --- the best-first search -------------------------------------------------------------
//
// The open list is the search's own ordered list: a new node goes before
// the first node whose f is not below its own, a node whose cost falls
// keeps its place, and the first node is taken next. To find that place
// without walking the list, the nodes whose f is at least that of every
// node before them (the list's running maxima) are kept in buckets by f,
// each bucket in list order: the first node with f >= x is the first of
// the lowest non-empty bucket from x on. A node that is not such a
// maximum can only have come about by a fall of its cost, and only then,
// or when the first node is taken, is a stretch of the list looked at
// again. Cells are found in a hash of the search's cells instead of by
// walking the lists.

namespace {

constexpr std::int32_t kNone = -1;

struct Node {
  std::int32_t f, h, g;
  std::int32_t column, row;
  std::int32_t parent;
  std::int32_t children[8];
  std::int32_t childCount;
  std::int32_t prev, next;    // the open list
  std::int32_t bprev, bnext;  // the bucket of a running maximum
  std::uint8_t state;         // 1 open, 2 closed
  std::uint8_t maximum;
};

class Search {
 public:
  static constexpr int kBuckets = 1 << 16;

  Search() {
    bhead_.fill(kNone);
    btail_.fill(kNone);
    keys_.assign(kHash, 0);
    slots_.assign(kHash, kNone);
    stamps_.assign(kHash, 0);
    nodes_.reserve(1 + 8 * TStarPathFinder::kMaxTaken);
  }

  // Runs the search from T back to S; the node on S, or kNone.
  std::int32_t Run(int sc, int sr, int tc, int tr, std::int32_t costLimit);
  const Node& At(std::int32_t n) const { return nodes_[static_cast<std::size_t>(n)]; }

 private:
  static constexpr std::size_t kHash = 1 << 14;  // over twice the most nodes a search makes

  void Reset();
  std::int32_t Find(int c, int r) const;
  void Remember(int c, int r, std::int32_t n);
  std::int32_t Bucket(std::int32_t f) const { return f < 0 ? 0 : f >= kBuckets ? kBuckets - 1 : f; }
  std::int32_t FirstBucketFrom(std::int32_t b) const;
  void BucketPushFront(std::int32_t n);
  void BucketPushBack(std::int32_t n);
  void BucketRemove(std::int32_t n);
  void BucketInsertInOrder(std::int32_t n);
  void OpenInsert(std::int32_t n);
  std::int32_t OpenPopFront();
  void OpenLowered(std::int32_t n, std::int32_t f);
  void SetCost(std::int32_t n, std::int32_t g);
  void AddFrom(std::int32_t from, int c, int r, int sc, int sr);
  void Propagate(std::int32_t from);
  static std::int32_t StepCost(const Node& a, const Node& b) { return std::abs(a.row - b.row) == 1 ? 2 : 4; }
  Node& N(std::int32_t n) { return nodes_[static_cast<std::size_t>(n)]; }

  std::vector<Node> nodes_;
  std::int32_t head_ = kNone, tail_ = kNone;
  std::array<std::int32_t, kBuckets> bhead_{}, btail_{};
  std::array<std::uint64_t, kBuckets / 64> bits_{};
  std::array<std::uint64_t, kBuckets / 64 / 64> summary_{};
  std::vector<std::uint64_t> keys_;
  std::vector<std::int32_t> slots_;
  std::vector<std::uint32_t> stamps_;
  std::uint32_t stamp_ = 0;
  std::vector<std::int32_t> stack_;
  std::vector<std::int32_t> found_;
};

std::uint64_t CellKey(int c, int r) {
  return static_cast<std::uint64_t>(static_cast<std::uint32_t>(c)) << 32 | static_cast<std::uint32_t>(r);
}

std::size_t Hash(std::uint64_t key) {
  key ^= key >> 29;
  key *= 0xBF58476D1CE4E5B9ull;
  key ^= key >> 32;
  return static_cast<std::size_t>(key);
}

void Search::Reset() {
  for (std::size_t w = 0; w < summary_.size(); ++w) {
    while (summary_[w]) {
      const int low = __builtin_ctzll(summary_[w]);
      summary_[w] &= summary_[w] - 1;
      const std::size_t word = w * 64 + static_cast<std::size_t>(low);
      while (bits_[word]) {
        const int b = __builtin_ctzll(bits_[word]);
        bits_[word] &= bits_[word] - 1;
        bhead_[word * 64 + static_cast<std::size_t>(b)] = kNone;
        btail_[word * 64 + static_cast<std::size_t>(b)] = kNone;
      }
    }
  }
  nodes_.clear();
  head_ = tail_ = kNone;
  if (++stamp_ == 0) {
    std::fill(stamps_.begin(), stamps_.end(), 0);
    stamp_ = 1;
  }
}

std::int32_t Search::Find(int c, int r) const {
  const std::uint64_t key = CellKey(c, r);
  for (std::size_t i = Hash(key) & (kHash - 1);; i = (i + 1) & (kHash - 1)) {
    if (stamps_[i] != stamp_) return kNone;
    if (keys_[i] == key) return slots_[i];
  }
}

void Search::Remember(int c, int r, std::int32_t n) {
  const std::uint64_t key = CellKey(c, r);
  std::size_t i = Hash(key) & (kHash - 1);
  while (stamps_[i] == stamp_) i = (i + 1) & (kHash - 1);
  stamps_[i] = stamp_;
  keys_[i] = key;
  slots_[i] = n;
}

std::int32_t Search::FirstBucketFrom(std::int32_t b) const {
  std::size_t word = static_cast<std::size_t>(b) / 64;
  std::uint64_t bits = bits_[word] & (~0ull << (b % 64));
  if (bits) return static_cast<std::int32_t>(word * 64 + static_cast<std::size_t>(__builtin_ctzll(bits)));
  ++word;
  std::size_t sw = word / 64;
  if (sw >= summary_.size()) return kNone;
  std::uint64_t s = word % 64 ? summary_[sw] & (~0ull << (word % 64)) : summary_[sw];
  for (;;) {
    if (s) {
      const std::size_t w = sw * 64 + static_cast<std::size_t>(__builtin_ctzll(s));
      return static_cast<std::int32_t>(w * 64 + static_cast<std::size_t>(__builtin_ctzll(bits_[w])));
    }
    if (++sw >= summary_.size()) return kNone;
    s = summary_[sw];
  }
}

void Search::BucketPushFront(std::int32_t n) {
  Node& node = N(n);
  const std::int32_t b = Bucket(node.f);
  node.maximum = 1;
  node.bprev = kNone;
  node.bnext = bhead_[static_cast<std::size_t>(b)];
  if (node.bnext != kNone) N(node.bnext).bprev = n;
  else btail_[static_cast<std::size_t>(b)] = n;
  bhead_[static_cast<std::size_t>(b)] = n;
  bits_[static_cast<std::size_t>(b) / 64] |= 1ull << (b % 64);
  summary_[static_cast<std::size_t>(b) / 4096] |= 1ull << (b / 64 % 64);
}

void Search::BucketPushBack(std::int32_t n) {
  Node& node = N(n);
  const std::int32_t b = Bucket(node.f);
  node.maximum = 1;
  node.bnext = kNone;
  node.bprev = btail_[static_cast<std::size_t>(b)];
  if (node.bprev != kNone) N(node.bprev).bnext = n;
  else bhead_[static_cast<std::size_t>(b)] = n;
  btail_[static_cast<std::size_t>(b)] = n;
  bits_[static_cast<std::size_t>(b) / 64] |= 1ull << (b % 64);
  summary_[static_cast<std::size_t>(b) / 4096] |= 1ull << (b / 64 % 64);
}

void Search::BucketRemove(std::int32_t n) {
  Node& node = N(n);
  const std::int32_t b = Bucket(node.f);
  if (node.bprev != kNone) N(node.bprev).bnext = node.bnext;
  else bhead_[static_cast<std::size_t>(b)] = node.bnext;
  if (node.bnext != kNone) N(node.bnext).bprev = node.bprev;
  else btail_[static_cast<std::size_t>(b)] = node.bprev;
  node.maximum = 0;
  if (bhead_[static_cast<std::size_t>(b)] == kNone) {
    std::uint64_t& word = bits_[static_cast<std::size_t>(b) / 64];
    word &= ~(1ull << (b % 64));
    if (!word) summary_[static_cast<std::size_t>(b) / 4096] &= ~(1ull << (b / 64 % 64));
  }
}

// Before the first node whose f is not below the new one's: the first
// running maximum at or above it. The new node is then a running maximum
// itself, the first of its bucket.
void Search::OpenInsert(std::int32_t n) {
  Node& node = N(n);
  node.state = 1;
  const std::int32_t b = FirstBucketFrom(Bucket(node.f));
  std::int32_t before = b == kNone ? kNone : bhead_[static_cast<std::size_t>(b)];
  // The last bucket holds every f beyond the others (maps of tens of
  // thousands of columns), in list order and so by f.
  if (b == kBuckets - 1) {
    while (before != kNone && N(before).f < node.f) before = N(before).bnext;
  }
  node.next = before;
  node.prev = before == kNone ? tail_ : N(before).prev;
  if (node.prev != kNone) N(node.prev).next = n;
  else head_ = n;
  if (before != kNone) N(before).prev = n;
  else tail_ = n;
  if (Bucket(node.f) == kBuckets - 1) BucketInsertInOrder(n);
  else BucketPushFront(n);
}

// A running maximum of the last bucket goes before the next one after it in
// the list.
void Search::BucketInsertInOrder(std::int32_t n) {
  std::int32_t after = N(n).next;
  while (after != kNone && !(N(after).maximum && Bucket(N(after).f) == kBuckets - 1)) after = N(after).next;
  if (after == kNone) {
    BucketPushBack(n);
    return;
  }
  Node& node = N(n);
  node.maximum = 1;
  node.bnext = after;
  node.bprev = N(after).bprev;
  if (node.bprev != kNone) N(node.bprev).bnext = n;
  else bhead_[kBuckets - 1] = n;
  N(after).bprev = n;
}

std::int32_t Search::OpenPopFront() {
  const std::int32_t n = head_;
  if (n == kNone) return kNone;
  Node& node = N(n);
  BucketRemove(n);
  head_ = node.next;
  if (head_ != kNone) N(head_).prev = kNone;
  else tail_ = kNone;
  node.state = 2;
  // The nodes up to the next running maximum were below the one taken;
  // their own running maxima come first in their buckets.
  found_.clear();
  std::int32_t best = INT32_MIN;
  for (std::int32_t x = head_; x != kNone && !N(x).maximum; x = N(x).next) {
    if (N(x).f >= best) {
      best = N(x).f;
      found_.push_back(x);
    }
  }
  for (auto it = found_.rbegin(); it != found_.rend(); ++it) BucketPushFront(*it);
  return n;
}

// An open node's f falls in place; the running maxima around it are found
// again from the maximum before it to the one after.
void Search::OpenLowered(std::int32_t n, std::int32_t f) {
  Node& node = N(n);
  if (!node.maximum) {
    node.f = f;
    return;
  }
  BucketRemove(n);
  node.f = f;
  std::int32_t best = INT32_MIN;
  for (std::int32_t x = node.prev; x != kNone; x = N(x).prev) {
    if (N(x).maximum) {
      best = N(x).f;
      break;
    }
  }
  for (std::int32_t x = n; x != kNone && (x == n || !N(x).maximum); x = N(x).next) {
    if (N(x).f >= best) {
      best = N(x).f;
      if (Bucket(N(x).f) == kBuckets - 1) BucketInsertInOrder(x);
      else BucketPushBack(x);
    }
  }
}

void Search::SetCost(std::int32_t n, std::int32_t g) {
  Node& node = N(n);
  node.g = g;
  const std::int32_t f = g * g + node.h;
  if (node.state == 1) OpenLowered(n, f);
  else node.f = f;
}

void Search::AddFrom(std::int32_t from, int c, int r, int sc, int sr) {
  const std::int32_t existing = Find(c, r);
  if (existing != kNone) {
    Node& e = N(existing);
    Node& parent = N(from);
    if (parent.childCount < 8) parent.children[parent.childCount++] = existing;
    const std::int32_t g = parent.g + StepCost(parent, e);
    if (g < e.g) {
      e.parent = from;
      SetCost(existing, g);
      if (e.state == 2) Propagate(existing);
    }
    return;
  }
  const std::int32_t n = static_cast<std::int32_t>(nodes_.size());
  nodes_.push_back(Node{});
  Node& node = N(n);
  const Node& parent = N(from);
  node.column = c;
  node.row = r;
  node.parent = from;
  node.g = parent.g + StepCost(parent, node);
  node.h = Map.GetDistance(c, r, sc, sr);
  node.f = node.g * node.g + node.h;
  node.prev = node.next = node.bprev = node.bnext = kNone;
  Remember(c, r, n);
  OpenInsert(n);
  Node& p = N(from);
  if (p.childCount < 8) p.children[p.childCount++] = n;
}

void Search::Propagate(std::int32_t from) {
  stack_.clear();
  const auto relax = [&](std::int32_t c) {
    const Node& at = N(c);
    for (std::int32_t i = 0; i < at.childCount; ++i) {
      const std::int32_t k = N(c).children[i];
      const std::int32_t g = N(c).g + StepCost(N(c), N(k));
      if (g < N(k).g) {
        N(k).parent = c;
        SetCost(k, g);
        stack_.push_back(k);
      }
    }
  };
  relax(from);
  while (!stack_.empty()) {
    const std::int32_t k = stack_.back();
    stack_.pop_back();
    relax(k);
  }
}

std::int32_t Search::Run(int sc, int sr, int tc, int tr, std::int32_t costLimit) {
  Reset();
  nodes_.push_back(Node{});
  Node& root = N(0);
  root.column = tc;
  root.row = tr;
  root.parent = kNone;
  root.g = 0;
  root.h = Map.GetDistance(sc, sr, tc, tr);
  root.f = root.h;
  root.prev = root.next = root.bprev = root.bnext = kNone;
  Remember(tc, tr, 0);
  OpenInsert(0);
  int taken = 0;
  for (;;) {
    const std::int32_t n = OpenPopFront();
    if (n == kNone) return kNone;
    ++taken;
    if (N(n).g > costLimit || taken > 12 * costLimit) return kNone;
    if (N(n).column == sc && N(n).row == sr) return n;
    // (Searches of a larger cost limit could outgrow the cell hash.)
    if (nodes_.size() + 8 > kHash / 2) return kNone;
    const int c = N(n).column, r = N(n).row;
    for (int d = 0; d < 8; ++d) {
      if (!Map.CanWalk(c, r, d)) continue;
      int nc = c, nr = r;
      Map.Neighbour(nc, nr, d);
      AddFrom(n, nc, nr, sc, sr);
    }
  }
}

Search& Shared() {
  static Search search;
  return search;
}

}  // namespace

struct TStarPathFinder::Path {
  std::vector<std::int32_t> cells;  // column, row pairs
  std::size_t next = 0;
};

TStarPathFinder::~TStarPathFinder() { delete path_; }

int TStarPathFinder::FindPath(int sc, int sr, int tc, int tr) {
  found = 0;
  if (!path_) path_ = new Path;
  path_->cells.clear();
  path_->next = 0;
  if (sc == tc && sr == tr) return 0;
  // A cell off the map is never reached; its distances would not even be
  // numbers of the map's size.
  if (!Map.InMap(sc, sr) || !Map.InMap(tc, tr)) return 0;
  {
    const LiftedBits start(sc, sr), target(tc, tr);
    Search& search = Shared();
    std::int32_t n = search.Run(sc, sr, tc, tr, costLimit);
    if (n != kNone) {
      found = 1;
      for (n = search.At(n).parent; n != kNone; n = search.At(n).parent) {
        path_->cells.push_back(search.At(n).column);
        path_->cells.push_back(search.At(n).row);
      }
    }
  }
  return found;
}

int TStarPathFinder::NextStep(int& column, int& row) {
  if (!found || !path_ || path_->next >= path_->cells.size()) return 0;
  column = path_->cells[path_->next];
  row = path_->cells[path_->next + 1];
  path_->next += 2;
  return 1;
}
