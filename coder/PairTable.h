// PairTable: the dictionary that links the pair encoder and the pair decoder.
//
// Each new two-character pair gets a one-byte code; the n-th pair added since
// the last reset (n counted from 0) gets the code newPairCode(n) of
// coder/Format.h, 0x80 + n. The encoder and the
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

#include "coder/Format.h"

namespace paircode {

// Two 8-bit characters in order: the pair (a, b) is not the pair (b, a).
struct Pair {
  unsigned char first;
  unsigned char second;
};

inline bool operator==(Pair a, Pair b) {
  return a.first == b.first && a.second == b.second;
}
inline bool operator!=(Pair a, Pair b) {
  return !(a == b);
}

// The table's three columns as the kernels (coder/Kernel.h) read them.
// Each column starts on a 64-byte boundary, so that a kernel's aligned loads of
// up to 64 bytes hold whole vectors of slots, and its first kCodeCount slots
// may be read: the entries, then zeros.
struct TableColumns {
  const unsigned char* first;
  const unsigned char* second;
  const unsigned char* code;
};

class PairTable {
 public:
  // Room in each column. Only the first kCodeCount entries are ever used, since
  // that is how many codes a byte with its top bit set can tell apart.
  static constexpr int kCapacity = 1000;

  // Empties the table: every slot of every column zeroed, no entries, the next
  // code kFirstCode. Must be called before the first find or add.
  void reset();

  // Gives back the code of the oldest entry (first, second), or nothing if no
  // entry holds that pair in that order. Looks at one entry at a time, from
  // the oldest on.
  std::optional<unsigned char> findCode(unsigned char first, unsigned char second) const;

  // Gives back the pair of the oldest entry whose code is `code`, or nothing if
  // no entry has that code (any byte below 0x80 included). Looks at one entry
  // at a time, from the oldest on.
  std::optional<Pair> findPair(unsigned char code) const;

  // Enters (first, second) under the next code without searching for it first,
  // and gives back true. A table already holding kCodeCount entries is full:
  // it is left unchanged and false is given back.
  bool add(unsigned char first, unsigned char second);

  // The number of entries in use, 0 to kCodeCount.
  int size() const { return count_; }
  bool full() const { return count_ == kCodeCount; }

  // The columns, for the kernels: they compare many slots at once and so
  // read past size(), where reset() has left zeros.
  TableColumns columns() const { return TableColumns{first_, second_, code_}; }

 private:
  alignas(64) unsigned char first_[kCapacity];
  alignas(64) unsigned char second_[kCapacity];
  alignas(64) unsigned char code_[kCapacity];
  std::int32_t count_;
  std::int32_t nextCode_;
};

// Every code's slot is part of every column (see TableColumns).
static_assert(kCodeCount <= PairTable::kCapacity, "every code must fit in the columns");

}  // namespace paircode
