// The page's two kinds of session, which the C interface (web/Bindings.cpp)
// hands to JavaScript, and what they tell of what the coders did.
//
// An encoding compresses a phrase with the fast coder, as the console does,
// and then tells what it did from the bytes themselves: item k of the
// compressed phrase stands for pair k, and an item is one code byte or a
// literal pair, told apart by its first byte (isCode). The table is never
// built a second time to find out. The restored phrase is never held whole:
// the fast decoder restores it a window of pairs at a time, each checked
// against the phrase as it comes, so that a phrase costs the module its own
// bytes and the compressed bytes' room, and no third copy. A decoding
// restores any byte string with the fast decoder, and says what each byte did
// by the reference decoder's own step (reference::decodeByte).
//
// Both keep an index every kIndexStride pairs or bytes, made in one pass, so
// that a window of steps anywhere in a phrase of hundreds of MiB costs at most
// kIndexStride steps more than the window itself. Sessions.cpp walks the
// items and the decoder's steps with a cursor each, from one of those marks;
// every function that walks either goes through them.
//
// Steps and tables are packed into words by the layouts of web/Layouts.h.
// Every function here throws std::bad_alloc if memory runs out, and
// paircode::UncodableByte for a phrase the format cannot carry.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace paircode::web {

// Pairs or bytes between two entries of a session's index: a window's cost
// beyond its own steps, against an index of 8 bytes per stride.
inline constexpr std::size_t kIndexStride = 4096;

// Pairs restored at a time when an encoding checks its restored phrase: the
// memory that checking needs, against one call of the fast decoder per window.
// A whole number of strides, so that each window starts at a mark.
inline constexpr std::size_t kCheckPairs = 2048 * kIndexStride;

// What one pair did to the encoding.
enum class PairKind : unsigned {
  kNew,           // a literal pair that got the next code (E4)
  kNewAfterFull,  // a literal pair after the codes ran out (P2)
  kRepeat,        // a code (E3)
};
inline constexpr PairKind kPairKinds[] = {PairKind::kNew, PairKind::kNewAfterFull,
                                          PairKind::kRepeat};
const char* nameOf(PairKind kind);

// The flags of a decoder's step, one bit each.
enum StepFlag : unsigned {
  kHasPair = 1,    // a pair closed or written: first, second are set
  kCodeGiven = 2,  // the closed pair got a code
  kDropped = 4,    // a code left the open pair's character without a pair (D3)
  kOpenAfter = 8,  // a pair is open after the byte
};
inline constexpr struct {
  const char* name;
  StepFlag flag;
} kStepFlags[] = {
    {"pair", kHasPair}, {"codeGiven", kCodeGiven}, {"dropped", kDropped}, {"open", kOpenAfter}};

// Where the steps from pair (or byte) stride * i on start.
struct EncodingMark {
  std::uint32_t at;        // offset of the pair's item in the compressed bytes
  std::uint32_t literals;  // literal pairs before it
};

struct TableEntry {
  unsigned char code;
  unsigned char first;
  unsigned char second;
  std::uint32_t firstPair;
  std::uint32_t uses;
};

struct DecodingMark {
  std::uint32_t out;  // where the byte's characters start in the output
  std::uint8_t tableSize;
  bool pairOpen;
  unsigned char openFirst;
};

struct DecoderEntry {
  unsigned char code;
  unsigned char first;
  unsigned char second;
  std::uint32_t at;  // offset of the literal that closed the pair
};

class ItemCursor;

struct Encoding {
  unsigned char* padded = nullptr;  // the phrase, padded in place; malloc'd
  std::size_t phraseSize = 0;
  std::size_t paddedSize = 0;
  std::string compressed;
  std::vector<EncodingMark> index;
  std::vector<TableEntry> table;
  std::size_t literalPairs = 0;
  // The comparisons that the encoder's table lookup made for the whole
  // phrase, in the one pass at encode time.
  std::uint64_t scanTotal = 0;
  // The table as the decoder rebuilds it from the compressed bytes, by its
  // own steps; made at the first asking (decoderTableOf), kept for the
  // stepper's decoder side.
  std::vector<DecoderEntry> decoderTable;
  bool decoderTableMade = false;
  std::size_t restoredSize = 0;
  bool restoredMatches = false;

  Encoding() = default;
  Encoding(const Encoding&) = delete;
  Encoding& operator=(const Encoding&) = delete;
  ~Encoding();

  std::size_t pairCount() const { return paddedSize / 2; }
  const unsigned char* items() const {
    return reinterpret_cast<const unsigned char*>(compressed.data());
  }
  // A cursor at pair `pair`, from the mark before it.
  ItemCursor cursorAt(std::size_t pair) const;
  // Where pair `pair`'s item starts; the compressed size at the end.
  std::size_t itemAt(std::size_t pair) const;
};

struct Decoding {
  unsigned char* input = nullptr;  // malloc'd
  std::size_t inputSize = 0;
  std::string restored;
  std::vector<DecodingMark> index;
  std::vector<DecoderEntry> table;
  bool endsOpen = false;
  unsigned char endsOpenFirst = 0;

  Decoding() = default;
  Decoding(const Decoding&) = delete;
  Decoding& operator=(const Decoding&) = delete;
  ~Decoding();
};

// Compresses the `size` bytes at `e.padded`, which has room for the pad, and
// indexes the items.
void encode(Encoding& e, std::size_t size);

// Restores the whole phrase a window at a time and checks it against the
// padded phrase: its size, and whether every byte is the phrase's.
void checkRestored(Encoding& e);

// Pairs [from, from + count) (fewer at the end; from < pairCount) restored
// from the compressed bytes alone into `out`; gives back how many bytes.
std::size_t restoreWindow(const Encoding& e, std::size_t from, std::size_t count,
                          unsigned char* out);

// The steps of pairs [from, from + count) (fewer at the end), one
// encoderStep record each at `out`; gives back how many.
std::size_t encodingSteps(const Encoding& e, std::size_t from, std::size_t count,
                          std::uint32_t* out);

// The encoder's table, one tableEntry record an entry; gives back how many.
std::size_t encodingTable(const Encoding& e, std::uint32_t* out);

// The table that the decoder rebuilds from the compressed bytes, one
// decoderEntry record an entry; gives back how many.
std::size_t encodingDecoderTable(Encoding& e, std::uint32_t* out);

// Pair `pair` as the stepper shows it: a stepperPair record at `out`, then a
// decoderStep record for each byte of its item, the decoder started at the
// item with its own entries closed by the bytes before and no pair open (an
// item never leaves one open): kStepAtWords (web/Layouts.h) at most. A walk
// from the mark before the pair; false past the last pair.
bool encodingStepAt(Encoding& e, std::size_t pair, std::uint32_t* out);

// Restores `d.input` with the fast decoder and indexes its steps.
void decode(Decoding& d);

// The decoding's table, one decoderEntry record an entry; gives back how many.
std::size_t decodingTable(const Decoding& d, std::uint32_t* out);

// The steps of bytes [from, from + count) (fewer at the end), one decoderStep
// record each at `out`; gives back how many.
std::size_t decodingSteps(const Decoding& d, std::size_t from, std::size_t count,
                          std::uint32_t* out);

}  // namespace paircode::web
