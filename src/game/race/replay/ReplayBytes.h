// Little-endian bytes, LEB128 varints and zigzag signed numbers for the replay records; the reader
// throws ReplayDamaged on anything short or out of range, and its caller turns that into a refusal.
#pragma once
#include <cmath>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>

namespace vq {

// what() holds the reason, which Decode puts in parentheses in its error text.
struct ReplayDamaged : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class ReplayWriter {
 public:
  void Byte(uint8_t b) { out_ += static_cast<char>(b); }
  // Seven bits a byte, lowest first, the top bit set while more follow: 300 becomes AC 02. Zero
  // still takes one byte.
  void Var(uint64_t v) {
    while (v >= 0x80) {
      Byte(static_cast<uint8_t>(v | 0x80));
      v >>= 7;
    }
    Byte(static_cast<uint8_t>(v));
  }
  // Zigzag keeps small negatives short: 0, -1, 1, -2 become 0, 1, 2, 3. The shift is done unsigned
  // so that it cannot overflow.
  void Signed(int64_t v) { Var((static_cast<uint64_t>(v) << 1) ^ static_cast<uint64_t>(v >> 63)); }
  void U32(uint32_t v) {
    for (int i = 0; i < 4; ++i) Byte(static_cast<uint8_t>(v >> (8 * i)));
  }
  void U64(uint64_t v) {
    for (int i = 0; i < 8; ++i) Byte(static_cast<uint8_t>(v >> (8 * i)));
  }
  // Copies the bits, so the reader gets back the identical float, the sign of a zero included.
  void F32(float f) {
    uint32_t b;
    std::memcpy(&b, &f, 4);
    U32(b);
  }
  void F64(double d) {
    uint64_t b;
    std::memcpy(&b, &d, 8);
    U64(b);
  }
  void Text(std::string_view s) {
    Var(s.size());
    out_.append(s);
  }
  const std::string& bytes() const { return out_; }

 private:
  std::string out_;
};

// Reads forward through a view it does not own, so the record must outlive the reader. Nothing in
// the bytes tells the type of a value: calls must come in the order the writer made them.
class ReplayReader {
 public:
  explicit ReplayReader(std::string_view in) : in_(in) {}
  uint8_t Byte() {
    if (at_ >= in_.size()) throw ReplayDamaged("the record ends early");
    return static_cast<uint8_t>(in_[at_++]);
  }
  uint64_t Var() {
    uint64_t v = 0;
    // At most ten bytes, at shifts 0 to 63; a tenth that still announces another is refused.
    for (int shift = 0; shift < 64; shift += 7) {
      const uint8_t b = Byte();
      v |= static_cast<uint64_t>(b & 0x7f) << shift;
      if (!(b & 0x80)) return v;
    }
    throw ReplayDamaged("a number is too long");
  }
  /// A varint no larger than max; what names it goes into the message.
  uint64_t Var(uint64_t max, const char* what) {
    const uint64_t v = Var();
    if (v > max) throw ReplayDamaged(std::string(what) + " out of range");
    return v;
  }
  // Undoes the zigzag: 3 gives 1 ^ -1 = -2.
  int64_t Signed() {
    const uint64_t v = Var();
    return static_cast<int64_t>(v >> 1) ^ -static_cast<int64_t>(v & 1);
  }
  int64_t Signed(int64_t lo, int64_t hi, const char* what) {
    const int64_t v = Signed();
    if (v < lo || v > hi) throw ReplayDamaged(std::string(what) + " out of range");
    return v;
  }
  uint32_t U32() {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(Byte()) << (8 * i);
    return v;
  }
  uint64_t U64() {
    uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v |= static_cast<uint64_t>(Byte()) << (8 * i);
    return v;
  }
  /// A finite float (or double); what names it goes into the message.
  float F32(const char* what) {
    const uint32_t b = U32();
    float f;
    std::memcpy(&f, &b, 4);
    if (!std::isfinite(f)) throw ReplayDamaged(std::string(what) + " is not a number");
    return f;
  }
  double F64(const char* what) {
    const uint64_t b = U64();
    double d;
    std::memcpy(&d, &b, 8);
    if (!std::isfinite(d)) throw ReplayDamaged(std::string(what) + " is not a number");
    return d;
  }
  std::string Text(size_t max, const char* what) {
    const uint64_t n = Var(max, what);
    // Compared with the bytes left, which cannot wrap since at_ never passes the size; substr
    // alone would quietly return a shorter text.
    if (n > in_.size() - at_) throw ReplayDamaged("the record ends early");
    std::string s(in_.substr(at_, n));
    at_ += n;
    return s;
  }
  // Lets the caller refuse bytes left over after the last field.
  bool AtEnd() const { return at_ == in_.size(); }

 private:
  std::string_view in_;
  size_t at_ = 0;
};

}  // namespace vq
