// The layouts of the 32-bit words that the C interface (web/Bindings.cpp)
// packs a session's steps and tables into: each field's word, its lowest bit
// and its width. The sessions pack through these alone, and the contract
// (web/Contract.cpp) gives them to the JavaScript, which unpacks through them,
// so that a layout is written here and nowhere else.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>

namespace paircode::web {

struct Field {
  const char* name;
  unsigned word;   // which word of the record, from 0
  unsigned shift;  // its lowest bit in that word
  unsigned bits;   // its width
};

// One record of a layout: `words` words, its fields in them.
struct Layout {
  const char* name;
  unsigned words;
  const Field* fields;
  std::size_t fieldCount;
};

template <std::size_t N>
constexpr Layout layoutOf(const char* name, unsigned words, const Field (&fields)[N]) {
  return {name, words, fields, N};
}

// A record being written at `out`: its words are zeroed first, and each field
// is OR-ed in, cut to its width so that it never spills into its neighbour.
class Record {
 public:
  Record(std::uint32_t* out, const Layout& layout) : out_(out) {
    for (unsigned w = 0; w < layout.words; ++w) {
      out_[w] = 0;
    }
  }
  Record& put(const Field& field, std::uint32_t value) {
    const std::uint32_t mask = field.bits >= 32 ? ~0u : (1u << field.bits) - 1;
    out_[field.word] |= (value & mask) << field.shift;
    return *this;
  }

 private:
  std::uint32_t* out_;
};

// Field `field` of the record at `words`.
inline std::uint32_t get(const std::uint32_t* words, const Field& field) {
  const std::uint32_t mask = field.bits >= 32 ? ~0u : (1u << field.bits) - 1;
  return (words[field.word] >> field.shift) & mask;
}

// A pair's step (paircode_encoding_steps): its characters, its kind
// (pairKinds of the contract), its code (0 for a pair written after the table
// filled), where its item starts in the compressed bytes, and the entries
// that the encoder's scan compared it with.
namespace encoderStep {
inline constexpr Field kFirst{"first", 0, 0, 8};
inline constexpr Field kSecond{"second", 0, 8, 8};
inline constexpr Field kKind{"kind", 0, 16, 8};
inline constexpr Field kCode{"code", 0, 24, 8};
inline constexpr Field kAt{"at", 1, 0, 32};
inline constexpr Field kComparisons{"comparisons", 2, 0, 16};
inline constexpr Field kFields[] = {kFirst, kSecond, kKind, kCode, kAt, kComparisons};
inline constexpr Layout kLayout = layoutOf("encoderStep", 3, kFields);
}  // namespace encoderStep

// An entry of the encoder's table (paircode_encoding_table): its code and
// pair, the pair that got it, and the code bytes that name it. The fourth word
// is left for what an entry may come to need.
namespace tableEntry {
inline constexpr Field kCode{"code", 0, 0, 8};
inline constexpr Field kFirst{"first", 0, 8, 8};
inline constexpr Field kSecond{"second", 0, 16, 8};
inline constexpr Field kFirstPair{"firstPair", 1, 0, 32};
inline constexpr Field kUses{"uses", 2, 0, 32};
inline constexpr Field kFields[] = {kCode, kFirst, kSecond, kFirstPair, kUses};
inline constexpr Layout kLayout = layoutOf("tableEntry", 4, kFields);
}  // namespace tableEntry

// A byte's step (paircode_decoding_steps): the byte, its kind (byteKinds) and
// flags (stepFlags); the pair it closed or wrote, the code it gave, the
// character it left without a pair; the open pair's character after it; and
// where its characters start in the output.
namespace decoderStep {
inline constexpr Field kByte{"byte", 0, 0, 8};
inline constexpr Field kKind{"kind", 0, 8, 8};
inline constexpr Field kFlags{"flags", 0, 16, 8};
inline constexpr Field kFirst{"first", 1, 0, 8};
inline constexpr Field kSecond{"second", 1, 8, 8};
inline constexpr Field kCode{"code", 1, 16, 8};
inline constexpr Field kDropped{"dropped", 1, 24, 8};
inline constexpr Field kOpen{"open", 2, 0, 8};
inline constexpr Field kOut{"out", 3, 0, 32};
inline constexpr Field kFields[] = {kByte, kKind,    kFlags, kFirst, kSecond,
                                    kCode, kDropped, kOpen,  kOut};
inline constexpr Layout kLayout = layoutOf("decoderStep", 4, kFields);
}  // namespace decoderStep

// An entry of a decoder's table: its code and pair, and the offset of the
// literal that closed the pair.
namespace decoderEntry {
inline constexpr Field kCode{"code", 0, 0, 8};
inline constexpr Field kFirst{"first", 0, 8, 8};
inline constexpr Field kSecond{"second", 0, 16, 8};
inline constexpr Field kAt{"at", 1, 0, 32};
inline constexpr Field kFields[] = {kCode, kFirst, kSecond, kAt};
inline constexpr Layout kLayout = layoutOf("decoderEntry", 2, kFields);
}  // namespace decoderEntry

inline constexpr Layout kLayouts[] = {encoderStep::kLayout, tableEntry::kLayout,
                                      decoderStep::kLayout, decoderEntry::kLayout};

}  // namespace paircode::web
