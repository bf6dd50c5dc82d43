// Memory running out, on the coder built with memory that stops at 64 MiB
// (PAIRCODE_SMALL_MEMORY_CODER): the console's words for the step that ran
// out, and a coder that goes on working once the session is gone.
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

// Each with a coder of its own, so that what one case leaves in memory does
// not move the next one's limit.
const cases = {
  // Not even room for the phrase's copy.
  PhraseLargerThanMemory: [(c) => c.encode(randomPhrase(70 * kMiB, kBase64)), "compressing"],
  // Room for the phrase, not for the compressed bytes beside it.
  CompressedBytesDoNotFit: [(c) => c.encode(randomPhrase(40 * kMiB, kBase64)), "compressing"],
  // Room for both, not for the restored phrase.
  RestoredPhraseDoesNotFit: [(c) => c.encode(randomPhrase(16 * kMiB, kBase64)), "restoring"],
  // Codes that each stand for two bytes.
  DecodedBytesDoNotFit: [(c) => c.decode(codes(20 * kMiB)), "restoring"],
};

for (const [name, [run, step]] of Object.entries(cases)) {
  test(`memory running out: ${name}`, async () => {
    const coder = await SmallCoder.load();
    assert.throws(
      () => run(coder),
      (error) => {
        assert.ok(error instanceof SmallCoder.PaircodeError);
        assert.equal(error.message, `out of memory while ${step} the phrase`);
        assert.equal(error.position, undefined);
        return true;
      },
    );
    const e = coder.encode(bytes("abababab"));
    assert.equal(toHex(e.compressed()), "61 62 80 80 80");
    e.free();
    // What failed was given back: a phrase that fits still fits.
    const fits = coder.encode(randomPhrase(8 * kMiB, kBase64));
    fits.free();
  });
}
