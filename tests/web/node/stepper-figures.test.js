// The figures that a stepper shows, from the module: each pair's comparisons
// as the encoder's scan makes them (a table searched from its first entry
// on), their total for the phrase, and the decoder's own steps over a pair's
// compressed bytes with its table as it stood there, anywhere in the phrase.
"use strict";

const { test, before } = require("node:test");
const {
  PaircodeCoder,
  assert,
  bytes,
  randomPhrase,
  distinctPairsTwice,
  padded,
  concat,
  kCodeCount,
  kBase64,
} = require("./load-coder.js");

let coder;
before(async () => {
  coder = await PaircodeCoder.load();
});

// The encoder's scan over the padded phrase, one entry at a time from the
// first: for each pair, the entries it looked at and the entry it found.
function scanOf(phrase) {
  const whole = padded(phrase);
  const table = [];
  const scans = [];
  for (let at = 0; at < whole.length; at += 2) {
    const pair = whole[at] * 256 + whole[at + 1];
    let looked = 0;
    while (looked < table.length && table[looked] !== pair) {
      ++looked;
    }
    const found = looked < table.length;
    scans.push(found ? looked + 1 : looked);
    if (!found && table.length < kCodeCount) {
      table.push(pair);
    }
  }
  return scans;
}

const phrases = {
  TheCatSatOnTheMat: bytes("the cat sat on the mat"),
  TableNeverFullLastPairPadded: bytes("banana banana b"),
  TableFullAtTheLastCode: distinctPairsTwice(kCodeCount),
  TableFullEarly: randomPhrase(20001, kBase64),
};

test("each pair's comparisons, and their total, are the encoder's scan's", () => {
  for (const [name, phrase] of Object.entries(phrases)) {
    const e = coder.encode(phrase);
    try {
      const expected = scanOf(phrase);
      const steps = e.steps(0, e.pairCount);
      assert.deepEqual(steps.map((s) => s.comparisons), expected, name);
      assert.equal(e.comparisons, expected.reduce((a, b) => a + b, 0), name);
      const released = e.release();
      assert.equal(released.summary.comparisons, e.comparisons, name);
      const v = coder.openView(released);
      assert.equal(v.comparisons, e.comparisons, `${name}: as a view`);
      v.free();
    } finally {
      e.free();
    }
  }
});

test("the decoder's steps over a pair's bytes, anywhere, are its own pass's, with its table there", () => {
  const stride = coder.indexStride;
  // A table that fills between the first two marks, a pair of each kind at
  // the marks, and an odd length.
  const phrase = concat(
    bytes("ab".repeat(stride - 70)),
    distinctPairsTwice(kCodeCount + 5),
    randomPhrase(2 * stride + 1, kBase64),
  );
  const e = coder.encode(phrase);
  const d = coder.decode(e.compressed());
  try {
    const all = d.steps(0, d.inputSize);
    const table = d.table();
    const last = e.pairCount - 1;
    for (const [from, count] of [[0, 1], [stride - 70, 3], [stride - 1, 2], [stride, 1], [2 * stride - 1, 2], [last, 1], [last - 5, 10]]) {
      const got = e.decoderSteps(from, count);
      const at = e.itemAt(from);
      const end = e.itemAt(Math.min(from + count, e.pairCount));
      assert.equal(got.from, at, `pairs from ${from}`);
      assert.deepEqual(got.steps, all.slice(at, end), `pairs from ${from}: the steps`);
      assert.deepEqual(got.table, table.filter((entry) => entry.at < at), `pairs from ${from}: the table`);
      assert.equal(got.steps[0].out, 2 * from, `pairs from ${from}: its output`);
    }
    assert.deepEqual(e.decoderSteps(e.pairCount, 1).steps, []);
  } finally {
    d.free();
    e.free();
  }
});
