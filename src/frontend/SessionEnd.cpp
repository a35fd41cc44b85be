#include "frontend/SessionEnd.h"

#include <cstring>

constinit TWvSessionEnd SessionEnd;

void TWvSessionEnd::Init() { ClearResults(); }

void TWvSessionEnd::Run() {}
void TWvSessionEnd::Draw() {}

void TWvSessionEnd::SetResult(int position, const char* text) {
  if (position < 0 || position >= 8 || !text) return;
  const std::size_t n = strnlen(text, sizeof results_[0] - 1);
  std::memcpy(results_[position], text, n);
  results_[position][n] = 0;
}

void TWvSessionEnd::ClearResults() { std::memset(results_, 0, sizeof results_); }
