/*
 * A Mersenne Twister whose seeding and draws follow Python's step by step. The constructor fills
 * the state and next() hands out its words, which the other draws build on. How many words a draw
 * uses matters as much as its value, since it shifts everything drawn after it.
 */
#include "scenery/tool_random.h"

#include <bit>

namespace sw {

namespace {
constexpr int kN = 624, kM = 397;
}  // namespace

ToolRandom::ToolRandom(uint64_t seed) {
  // init_genrand(19650218), then init_by_array with the seed's 32-bit words, low word first.
  state_[0] = 19650218u;
  for (int i = 1; i < kN; ++i)
    state_[i] = 1812433253u * (state_[i - 1] ^ (state_[i - 1] >> 30)) + static_cast<uint32_t>(i);
  // Seed 9 gives the words {9, 0} and a key length of 1: a high word of zero is left out.
  std::array<uint32_t, 2> key{static_cast<uint32_t>(seed), static_cast<uint32_t>(seed >> 32)};
  const int key_length = key[1] ? 2 : 1;
  int i = 1, j = 0;
  for (int k = kN > key_length ? kN : key_length; k; --k) {
    state_[i] = (state_[i] ^ ((state_[i - 1] ^ (state_[i - 1] >> 30)) * 1664525u)) + key[j] + static_cast<uint32_t>(j);
    if (++i >= kN) {
      state_[0] = state_[kN - 1];
      i = 1;
    }
    if (++j >= key_length) j = 0;
  }
  for (int k = kN - 1; k; --k) {
    state_[i] = (state_[i] ^ ((state_[i - 1] ^ (state_[i - 1] >> 30)) * 1566083941u)) - static_cast<uint32_t>(i);
    if (++i >= kN) {
      state_[0] = state_[kN - 1];
      i = 1;
    }
  }
  state_[0] = 0x80000000u;
}

uint32_t ToolRandom::next() {
  if (index_ >= kN) {
    auto mix = [](uint32_t upper, uint32_t lower) {
      uint32_t y = (upper & 0x80000000u) | (lower & 0x7fffffffu);
      return (y >> 1) ^ (y & 1u ? 0x9908b0dfu : 0u);
    };
    // Twisted in place: later words mix in ones already renewed in this pass, so the loop must run
    // upwards.
    for (int k = 0; k < kN; ++k) state_[k] = state_[(k + kM) % kN] ^ mix(state_[k], state_[(k + 1) % kN]);
    index_ = 0;
  }
  uint32_t y = state_[index_++];
  y ^= y >> 11;
  y ^= (y << 7) & 0x9d2c5680u;
  y ^= (y << 15) & 0xefc60000u;
  y ^= y >> 18;
  return y;
}

double ToolRandom::random() {
  // 27 and 26 bits join into one 53-bit fraction, as many as a double holds.
  uint32_t a = next() >> 5, b = next() >> 6;
  return (a * 67108864.0 + b) * (1.0 / 9007199254740992.0);
}

double ToolRandom::uniform(double a, double b) { return a + (b - a) * random(); }

uint32_t ToolRandom::bits(int k) { return next() >> (32 - k); }

uint32_t ToolRandom::below(uint32_t n) {
  // Whole draws of n's bit length until one falls below n.
  const int k = std::bit_width(n);
  // For n = 5 it draws 3 bits, 0 to 7, and throws away 5, 6 and 7; a modulo would favour the low
  // values.
  uint32_t r = bits(k);
  while (r >= n) r = bits(k);
  return r;
}

}  // namespace sw
