// Memory running out, on the coder built with memory that stops at 64 MiB
// (PAIRCODE_SMALL_MEMORY_CODER): the console's words for the step that ran
// out, everything that failed given back (the module's own count of what it
// holds is as before), and a coder that goes on working.
"use strict";

const { test } = require("node:test");
const { assert, bytes, toHex, randomPhrase, kBase64 } = require("./load-coder.js");

const SmallCoder = require(process.env.PAIRCODE_SMALL_MEMORY_CODER);
const kMiB = 1 << 20;
function codes(length) {
  const input = new Uint8Array(length).fill(0x80);
  input.set(bytes("ab"));
  return input;
}

// Takes rooms of the coder's until no more fit but `leave` bytes in one
// block: the memory that the next call finds. Gives back the rooms.
function fillMemoryBut(coder, leave) {
  const kept = coder.room(leave);
  const rooms = [];
  for (let size = 32 * kMiB; size >= 64; size = Math.floor(size / 2)) {
    for (;;) {
      try {
        rooms.push(coder.room(size));
      } catch {
        break;
      }
    }
  }
  kept.free();
  return rooms;
}

// A window of the phrase restored when memory has room for the window's
// bytes, which the API takes first, and not for the decoder's own.
function restoreAWindowWithoutRoom(coder) {
  const e = coder.encode(randomPhrase(4 * kMiB, kBase64));
  const rooms = fillMemoryBut(coder, e.paddedSize);
  try {
    return e.restored(0, e.pairCount);
  } finally {
    rooms.forEach((room) => room.free());
    e.free();
  }
}

// Each with a coder of its own, so that what one case leaves in memory does
// not move the next one's limit.
const cases = {
  // Not even room for the phrase's copy.
  PhraseLargerThanMemory: [(c) => c.encode(randomPhrase(70 * kMiB, kBase64)), "compressing"],
  // Room for the phrase's copy (which it is coded over, and checked in a
  // batch's room), and for nothing beside it: the index, the batches.
  NothingFitsBesideThePhrase: [
    (c) => {
      const phrase = randomPhrase(8 * kMiB, kBase64);
      const rooms = fillMemoryBut(c, phrase.length + 1);
      try {
        return c.encode(phrase);
      } finally {
        rooms.forEach((room) => room.free());
      }
    },
    "compressing",
  ],
  // A coded phrase taken up again where its compressed bytes do not fit.
  ViewDoesNotFit: [
    (c) => {
      const released = c.encode(randomPhrase(4 * kMiB, kBase64)).release();
      const rooms = fillMemoryBut(c, 1 * kMiB);
      try {
        return c.openView(released);
      } finally {
        rooms.forEach((room) => room.free());
      }
    },
    "restoring",
  ],
  // A window of a phrase already coded and checked.
  RestoredWindowDoesNotFit: [restoreAWindowWithoutRoom, "restoring"],
  // Codes that each stand for two bytes: the input is the decoding's.
  DecodedBytesDoNotFit: [(c) => c.decode(codes(20 * kMiB)), "restoring"],
  // The same from a room that the decoding was to take over.
  DecodedBytesOfARoomDoNotFit: [
    (c) => {
      const room = c.room(20 * kMiB);
      room.write(0, codes(20 * kMiB));
      return c.decodeRoom(room, room.size);
    },
    "restoring",
  ],
};

for (const [name, [run, step]] of Object.entries(cases)) {
  test(`memory running out: ${name}`, async () => {
    const coder = await SmallCoder.load();
    const before = coder.memory().held;
    assert.throws(
      () => run(coder),
      (error) => {
        assert.ok(error instanceof SmallCoder.PaircodeError);
        assert.equal(error.message, `out of memory while ${step} the phrase`);
        assert.equal(error.position, undefined);
        return true;
      },
    );
    assert.equal(coder.memory().held, before, "what failed was given back");
    const e = coder.encode(bytes("abababab"));
    assert.equal(toHex(e.compressed()), "61 62 80 80 80");
    e.free();
    const fits = coder.encode(randomPhrase(8 * kMiB, kBase64));
    fits.free();
  });
}

// The largest phrase that the page lets through fits, with its check, once a
// large phrase has come and gone.
test("a phrase of the largest size codes once a large phrase has been let go", async () => {
  const coder = await SmallCoder.load();
  coder.encode(randomPhrase(8 * kMiB, kBase64)).free();
  const largest = coder.largestPhrase();
  const e = coder.encode(randomPhrase(largest, kBase64));
  assert.ok(e.restoredMatches);
  e.free();
});
