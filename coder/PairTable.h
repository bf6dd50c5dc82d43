// PairTable: the dictionary that links the pair encoder and the pair decoder.
//
// Each new two-character pair gets a one-byte code; the n-th pair added since
// the last reset (n counted from 0) gets the code 0x80 + n. The encoder and the
// decoder each grow their own table by this one rule from the same pairs in the
// same order, so the table itself is never stored or sent.
//
// A table gives out at most kCodeCount codes, 0x80 to 0xFF. Once it holds that
// many entries it stops growing: add() adds nothing, every code keeps the pair
// it was given, and no code can ever fall below 0x80 where literal characters
// live.
#pragma once

#include <cstdint>
#include <optional>

namespace paircode {
#if defined(PAIRCODE_PLAIN_SCAN)
// The reference build of the coder (one entry compared at a time, one byte
// appended at a time) has link names of its own, so that it can be linked
// into one program beside the fast build and measured against it.
inline namespace plain {
#endif

// Two 8-bit characters in order: the pair (a, b) is not the pair (b, a).
struct Pair {
  unsigned char first;
  unsigned char second;
};

inline bool operator==(Pair a, Pair b) {
  return a.first == b.first && a.second == b.second;
}

class PairTable {
 public:
  // Room in each column. Only the first kCodeCount entries are ever used, since
  // that is how many codes a byte with its top bit set can tell apart.
  static constexpr int kCapacity = 1000;
  // The first code: the smallest byte with its top bit set, so that the top bit
  // alone tells a code from a literal character.
  static constexpr int kFirstCode = 0x80;
  // Codes 0x80 to 0xFF: one for each byte value with the top bit set.
  static constexpr int kCodeCount = 0x100 - kFirstCode;

  // Requires nothing. Empties the table: every slot zeroed, no entries, the next
  // code kFirstCode. Must be called before the first find or add.
  void reset();

  // Gives back the code of the oldest entry (first, second), or nothing if no
  // entry holds that pair in that order.
  std::optional<unsigned char> findCode(unsigned char first, unsigned char second) const {
    const int index = indexOfPair(first, second);
    if (index < count_) {
      return code_[index];
    }
    return std::nullopt;
  }

  // Gives back the pair of the oldest entry whose code is `code`, or nothing if
  // no entry has that code (any byte below 0x80 included).
  std::optional<Pair> findPair(unsigned char code) const {
    const int index = indexOfCode(code);
    if (index < count_) {
      return Pair{first_[index], second_[index]};
    }
    return std::nullopt;
  }

  // The scans behind findCode and findPair, from index 0 upward, for a caller
  // that would rather pick between found and not found without a branch. Each
  // gives back the index of the oldest entry that matches, or, if none does,
  // an index from size() to kCodeCount, whose slot holds zeros.
  int indexOfPair(unsigned char first, unsigned char second) const;
  int indexOfCode(unsigned char code) const;

  // Requires 0 <= index <= kCodeCount. Gives back the code in slot `index`:
  // the entry's code below size(), zero from size() on.
  unsigned char codeAt(int index) const { return code_[index]; }
  // Requires 0 <= index <= kCodeCount. Gives back the pair in slot `index`:
  // the entry's pair below size(), two zeros from size() on.
  Pair pairAt(int index) const { return Pair{first_[index], second_[index]}; }

  // Enters (first, second) under the next code without searching for it first,
  // and gives back true. A table already holding kCodeCount entries is full:
  // it is left unchanged and false is given back.
  bool add(unsigned char first, unsigned char second);

  // The number of entries in use, 0 to kCodeCount.
  int size() const { return count_; }

 private:
  // Each column starts on a 16-byte boundary, so that a scan can compare
  // sixteen entries of it in one aligned load.
  alignas(16) unsigned char first_[kCapacity];
  alignas(16) unsigned char second_[kCapacity];
  alignas(16) unsigned char code_[kCapacity];
  std::int32_t count_;
  std::int32_t nextCode_;
};

#if defined(PAIRCODE_PLAIN_SCAN)
}  // namespace plain
#endif
}  // namespace paircode
