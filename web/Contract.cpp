/*
 * Writes two JSON texts through JsonObject: the constants that both sides of the C interface
 * share, and the module's present memory figures. Nested objects append to the same string as
 * their parent, so each is ended before the parent gets another member; a missed or late end()
 * gives broken JSON. Values and layouts are taken from the C++ definitions, while the names of the
 * error kinds and messages are spelled out here, so a new one needs its own line.
 */
#include "web/Contract.h"

#include "coder/Format.h"
#include "coder/Messages.h"
#include "coder/ReferenceCoder.h"
#include "web/Json.h"
#include "web/LastError.h"
#include "web/Layouts.h"
#include "web/Memory.h"
#include "web/Sessions.h"

namespace paircode::web {
namespace {

using reference::ByteKind;

// The kinds that contract() loops over; one left out here would be missing from byteKinds with no
// error.
constexpr ByteKind kByteKinds[] = {ByteKind::kOpen, ByteKind::kClose, ByteKind::kCode,
                                   ByteKind::kUnknown};

// Adds one layout to `layouts`, which must still be open, its fields keyed by name: encoderStep's
// kSecond comes out as "second":{"word":0,"shift":8,"bits":8}.
void writeLayout(JsonObject& layouts, const Layout& layout) {
  JsonObject record = layouts.object(layout.name);
  record.member("words", layout.words);
  JsonObject fields = record.object("fields");
  for (std::size_t i = 0; i < layout.fieldCount; ++i) {
    const Field& field = layout.fields[i];
    JsonObject f = fields.object(field.name);
    f.member("word", field.word);
    f.member("shift", field.shift);
    f.member("bits", field.bits);
    f.end();
  }
  fields.end();
  record.end();
}

}  // namespace

std::string contract() {
  std::string out;
  JsonObject all(out);

  JsonObject format = all.object("format");
  format.member("codeBit", kCodeBit);
  format.member("firstCode", static_cast<std::uint64_t>(kFirstCode));
  format.member("codeCount", static_cast<std::uint64_t>(kCodeCount));
  // Goes through unsigned char so that the pad is written as a number from 0 to 255; a negative
  // char would widen to a huge 64-bit value.
  format.member("padCharacter", static_cast<unsigned char>(kPadCharacter));
  format.end();

  JsonObject pairKinds = all.object("pairKinds");
  for (PairKind kind : kPairKinds) {
    pairKinds.member(nameOf(kind), static_cast<std::uint64_t>(kind));
  }
  pairKinds.end();

  JsonObject byteKinds = all.object("byteKinds");
  for (ByteKind kind : kByteKinds) {
    byteKinds.member(reference::nameOf(kind), static_cast<std::uint64_t>(kind));
  }
  byteKinds.end();

  JsonObject stepFlags = all.object("stepFlags");
  // A decoder step ORs its flags together in one field, so a reader tests each as a bit.
  for (const auto& flag : kStepFlags) {
    stepFlags.member(flag.name, static_cast<std::uint64_t>(flag.flag));
  }
  stepFlags.end();

  JsonObject layouts = all.object("layouts");
  for (const Layout& layout : kLayouts) {
    writeLayout(layouts, layout);
  }
  layouts.end();

  JsonObject errorKinds = all.object("errorKinds");
  errorKinds.member("none", static_cast<std::uint64_t>(kNoError));
  errorKinds.member("refused", static_cast<std::uint64_t>(kRefused));
  errorKinds.member("outOfMemory", static_cast<std::uint64_t>(kOutOfMemory));
  errorKinds.member("invalid", static_cast<std::uint64_t>(kInvalid));
  errorKinds.end();

  JsonObject words = all.object("messages");
  words.member("prefix", messages::kPrefix);
  words.member("readError", messages::kReadError);
  words.member("outOfMemoryWhile", messages::kOutOfMemoryWhile);
  words.member("readingThePhrase", messages::kReadingThePhrase);
  words.member("compressingThePhrase", messages::kCompressingThePhrase);
  words.member("restoringThePhrase", messages::kRestoringThePhrase);
  words.end();

  JsonObject labels = all.object("labels");
  labels.member("prompt", messages::kPrompt);
  labels.member("compressed", messages::kCompressedLabel);
  labels.member("restored", messages::kRestoredLabel);
  labels.end();

  all.member("indexStride", kIndexStride);
  all.member("sessionRoom", kSessionRoom);
  all.member("largestPhrase", largestPhrase(memoryReach()));
  all.end();
  return out;
}

std::string memory() {
  // One reading serves all the members, so both limits agree with the max and grown beside them.
  const MemoryReach reach = memoryReach();
  std::string out;
  JsonObject all(out);
  all.member("max", reach.max);
  all.member("grown", reach.grown);
  all.member("held", reach.held);
  all.member("largestPhrase", largestPhrase(reach));
  all.member("largestDecoding", largestDecoding(reach));
  all.end();
  return out;
}

}  // namespace paircode::web
