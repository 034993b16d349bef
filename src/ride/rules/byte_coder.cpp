#include "ride/rules/byte_coder.h"

#include <cstdint>
#include <vector>

namespace sw {

namespace {

constexpr int kProbabilityBits = 11;
constexpr uint16_t kEven = 1 << (kProbabilityBits - 1);  // a bit not seen yet: one half
constexpr int kAdaptShift = 5;                           // how fast a prediction follows what it sees
constexpr uint32_t kTop = 1u << 24;

// The chance of a 0 for each bit of a byte (a path down its bit tree) after each byte.
class Model {
 public:
  Model() : chances_(256 * 256, kEven) {}
  uint16_t& chance(uint8_t before, unsigned node) { return chances_[before * 256u + node]; }

 private:
  std::vector<uint16_t> chances_;
};

void learn(uint16_t& chance, int bit) {
  if (bit)
    chance -= chance >> kAdaptShift;
  else
    chance += ((1 << kProbabilityBits) - chance) >> kAdaptShift;
}

class Encoder {
 public:
  void bit(uint16_t& chance, int bit) {
    uint32_t bound = (range_ >> kProbabilityBits) * chance;
    if (bit) {
      low_ += bound;
      range_ -= bound;
    } else {
      range_ = bound;
    }
    learn(chance, bit);
    while (range_ < kTop) {
      range_ <<= 8;
      shift_low();
    }
  }
  std::string finish() {
    for (int i = 0; i < 5; ++i) shift_low();
    return std::move(out_);
  }

 private:
  // The top byte of low goes out once no carry can reach it any more.
  void shift_low() {
    if (static_cast<uint32_t>(low_) < 0xFF000000u || (low_ >> 32) != 0) {
      auto carry = static_cast<uint8_t>(low_ >> 32);
      uint8_t held = cache_;
      do {
        out_.push_back(static_cast<char>(static_cast<uint8_t>(held + carry)));
        held = 0xFF;
      } while (--pending_ != 0);
      cache_ = static_cast<uint8_t>(low_ >> 24);
    }
    ++pending_;
    low_ = (low_ & 0x00FFFFFFu) << 8;
  }

  uint64_t low_ = 0;
  uint32_t range_ = 0xFFFFFFFFu;
  uint8_t cache_ = 0;     // the byte held back for a carry
  uint64_t pending_ = 1;  // the held byte and the 0xFF bytes after it, not written yet
  std::string out_;
};

class Decoder {
 public:
  explicit Decoder(std::string_view in) : in_(in) {
    for (int i = 0; i < 5; ++i) code_ = (code_ << 8) | next();
  }
  int bit(uint16_t& chance) {
    uint32_t bound = (range_ >> kProbabilityBits) * chance;
    int bit = 0;
    if (code_ < bound) {
      range_ = bound;
    } else {
      code_ -= bound;
      range_ -= bound;
      bit = 1;
    }
    learn(chance, bit);
    while (range_ < kTop) {
      range_ <<= 8;
      code_ = (code_ << 8) | next();
    }
    return bit;
  }
  bool ran_out() const { return ran_out_; }

 private:
  uint32_t next() {
    if (at_ < in_.size()) return static_cast<uint8_t>(in_[at_++]);
    ran_out_ = true;
    return 0;
  }

  std::string_view in_;
  size_t at_ = 0;
  uint32_t code_ = 0;
  uint32_t range_ = 0xFFFFFFFFu;
  bool ran_out_ = false;  // a byte was wanted past the end: the input was cut
};

}  // namespace

std::string compress_bytes(std::string_view bytes) {
  Model model;
  Encoder out;
  uint8_t before = 0;
  for (char c : bytes) {
    auto byte = static_cast<uint8_t>(c);
    unsigned node = 1;
    for (int i = 7; i >= 0; --i) {
      int bit = (byte >> i) & 1;
      out.bit(model.chance(before, node), bit);
      node = (node << 1) | static_cast<unsigned>(bit);
    }
    before = byte;
  }
  return out.finish();
}

std::optional<std::string> expand_bytes(std::string_view packed, size_t size) {
  Model model;
  Decoder in(packed);
  std::string out;
  out.reserve(size);
  uint8_t before = 0;
  for (size_t n = 0; n < size && !in.ran_out(); ++n) {
    unsigned node = 1;
    for (int i = 0; i < 8; ++i) node = (node << 1) | static_cast<unsigned>(in.bit(model.chance(before, node)));
    before = static_cast<uint8_t>(node);
    out.push_back(static_cast<char>(before));
  }
  if (in.ran_out()) return std::nullopt;
  return out;
}

}  // namespace sw
