// The page's two kinds of session, which the C interface (web/Bindings.cpp)
// hands to JavaScript, and what they tell of what the coders did.
//
// An encoding compresses a phrase with the fast coder, as the console does,
// over the phrase's own storage, in one pass that also notes the index marks
// and the table and runs the fast decoder a batch behind, comparing what it
// restores with the phrase (coder/NotedCodec.h). It then holds the compressed
// bytes alone, and tells what the coder did from them: item k of the
// compressed phrase stands for pair k, and an item is one code byte or a
// literal pair, told apart by its first byte (isCode). Every window of the
// phrase or of its steps is drawn from the compressed bytes, the marks and the
// table; none reads the phrase, which is gone. release() gives the compressed
// bytes and the rest out, and view() takes them up again in another module,
// as an encoding that answers alike. A decoding restores any byte string with
// the fast decoder, and says what each byte did by the reference decoder's
// own step (reference::decodeByte).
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

// An encoding holds no phrase: it is coded over its own storage, which then
// holds the compressed bytes alone, and every window of the phrase or of the
// steps is read from those, the index and the table.
struct Encoding {
  unsigned char* compressed = nullptr;  // malloc'd
  std::size_t compressedSize = 0;
  std::size_t phraseSize = 0;
  std::size_t paddedSize = 0;
  std::vector<EncodingMark> index;
  std::vector<TableEntry> table;
  std::vector<DecoderEntry> decoderTable;  // as the check's decoder gave its codes
  std::size_t restoredSize = 0;
  bool restoredMatches = false;

  Encoding() = default;
  Encoding(const Encoding&) = delete;
  Encoding& operator=(const Encoding&) = delete;
  ~Encoding();

  std::size_t pairCount() const { return paddedSize / 2; }
  // A pair's item is one byte for a code and two for a literal pair.
  std::size_t literalPairs() const { return compressedSize - pairCount(); }
  const unsigned char* items() const { return compressed; }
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

// Compresses the `size` bytes at `phrase`, malloc'd with room for one byte
// more (the pad), which `e` takes over at once: over themselves, with the
// index and the table noted, and the restored phrase compared with the padded
// one as it comes (restoredSize, restoredMatches, the decoder's own table).
// The storage then holds the compressed bytes alone, cut to their size.
void encode(Encoding& e, unsigned char* phrase, std::size_t size);

// What release() gives beside the compressed bytes, for view() to take up
// again in another module: words 0 to 5 are the phrase's size, the restored
// size, whether it matched, and the counts of marks, encoder's entries and
// decoder's entries; then a word per mark (its item's offset), a tableEntry
// record per encoder's entry and a decoderEntry record per decoder's entry.
std::size_t stateWords(const Encoding& e);
void state(const Encoding& e, std::uint32_t* out);

// An encoding taken up again from its compressed bytes (`compressed`,
// malloc'd, which `e` takes over at once) and the words of state(). Gives
// back false, `e` then empty, if the words do not fit the bytes.
bool view(Encoding& e, unsigned char* compressed, std::size_t size, const std::uint32_t* words,
          std::size_t wordCount);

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

// The decoder's own steps over the items of pairs [from, from + count) (fewer
// at the end), one decoderStep record per byte at `out`, from the check's
// decoder's table as it stood at the first item's byte; gives back how many
// bytes. Costs at most a stride of items beyond the window's own.
std::size_t encodingDecoderSteps(const Encoding& e, std::size_t from, std::size_t count,
                                 std::uint32_t* out);

// The comparisons that the encoder's scan made over the whole phrase: each
// code with entry n found after n + 1, each new pair compared with all the
// entries before it, each pair after the table filled with every entry.
std::uint64_t comparisons(const Encoding& e);

// The table that the decoder rebuilt from the compressed bytes in the check,
// one decoderEntry record an entry; gives back how many.
std::size_t encodingDecoderTable(const Encoding& e, std::uint32_t* out);

// Restores `d.input` with the fast decoder, which notes the index marks and
// the table as it goes.
void decode(Decoding& d);

// The decoding's table, one decoderEntry record an entry; gives back how many.
std::size_t decodingTable(const Decoding& d, std::uint32_t* out);

// The steps of bytes [from, from + count) (fewer at the end), one decoderStep
// record each at `out`; gives back how many.
std::size_t decodingSteps(const Decoding& d, std::size_t from, std::size_t count,
                          std::uint32_t* out);

}  // namespace paircode::web
