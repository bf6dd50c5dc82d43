// What the page keeps once a phrase is coded: the compressed bytes, the index
// marks and the tables, given out of one module (release) and taken up in
// another (openView), as a worker that coded hands them to the page. Every
// window is then drawn from those alone; the phrase's storage is let go, as
// the module's own count of what it holds shows.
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
let viewer;
before(async () => {
  coder = await PaircodeCoder.load();
  viewer = await PaircodeCoder.load();
});

// A released encoding as another worker receives it: its buffers copied, as
// a structured clone copies them, so that nothing of the first module's is
// shared.
function received(released) {
  return {
    compressed: released.compressed.slice(0),
    state: new Uint32Array(released.state),
    summary: { ...released.summary },
  };
}

// Phrases over three marks: a table that fills between the first two, one
// that never fills, and an odd length, whose padded pair is the last.
function phrases(stride) {
  return {
    TableFillsBetweenMarks: concat(
      bytes("ab".repeat(stride + 3)),
      distinctPairsTwice(kCodeCount + 2),
      randomPhrase(2 * stride, kBase64),
    ),
    TableNeverFull: concat(bytes("the cat sat on the mat ".repeat(Math.ceil((6 * stride) / 23)))),
    OddLengthPaddedLastPair: randomPhrase(2 * (3 * stride) + 1, kBase64),
  };
}

test("a view from the released bytes and state alone draws the padded phrase and the steps across the marks", () => {
  const stride = coder.indexStride;
  for (const [name, phrase] of Object.entries(phrases(stride))) {
    const e = coder.encode(phrase);
    const steps = e.steps(0, e.pairCount);
    const table = e.table();
    const decoderTable = e.decoderTable();
    const compressed = e.compressed();
    const released = received(e.release());
    assert.throws(() => e.steps(0, 1), /freed/, `${name}: released is freed`);
    const v = viewer.openView(released);
    try {
      const whole = padded(phrase);
      assert.equal(v.pairCount, whole.length / 2, name);
      assert.equal(v.phraseSize, phrase.length, name);
      assert.ok(v.restoredMatches, name);
      assert.equal(v.restoredSize, whole.length, name);
      assert.deepEqual(v.compressed(), compressed, name);
      assert.deepEqual(v.table(), table, name);
      assert.deepEqual(v.decoderTable(), decoderTable, name);
      const last = v.pairCount - 1;
      for (const from of [0, stride - 1, stride, 2 * stride - 1, 2 * stride, last]) {
        for (const count of [1, 2, stride + 1]) {
          const to = Math.min(from + count, v.pairCount);
          const where = `${name}: pairs ${from} to ${to}`;
          assert.deepEqual(v.padded(2 * from, 2 * to), whole.subarray(2 * from, 2 * to), where);
          assert.deepEqual(v.restored(from, count), whole.subarray(2 * from, 2 * to), where);
          assert.deepEqual(v.steps(from, count), steps.slice(from, to), where);
          assert.equal(v.itemAt(from), steps[from].at, where);
        }
      }
      // A window of the padded phrase that starts and ends inside a pair.
      assert.deepEqual(v.padded(2 * stride - 1, 2 * stride + 1), whole.subarray(2 * stride - 1, 2 * stride + 1));
      assert.deepEqual(v.padded(2 * last + 1), whole.subarray(2 * last + 1), `${name}: the pad`);
    } finally {
      v.free();
    }
  }
});

test("the phrase's storage is let go once it is coded, and a view holds the compressed bytes alone", () => {
  // Half its size once coded: every pair of two letters is a code.
  const phrase = randomPhrase(4 << 20, "ab");
  const before = coder.memory().held;
  const e = coder.encode(phrase);
  const beside = 64 << 10; // the index, the tables, the session itself
  assert.ok(coder.memory().held - before <= e.compressedSize + beside, "the encoding holds no phrase");
  const released = received(e.release());
  assert.equal(coder.memory().held, before, "released, it holds nothing");
  const viewBefore = viewer.memory().held;
  const v = viewer.openView(released);
  assert.ok(viewer.memory().held - viewBefore <= v.compressedSize + beside, "nor does a view");
  assert.deepEqual(v.padded(0, 100), phrase.subarray(0, 100));
  v.free();
  assert.equal(viewer.memory().held, viewBefore);
});

test("a view refuses a state that does not fit its bytes, and gives the bytes back", () => {
  const released = coder.encode(randomPhrase(3 * coder.indexStride, kBase64)).release();
  const other = coder.encode(randomPhrase(5 * coder.indexStride, kBase64)).release();
  const heldBefore = viewer.memory().held;
  const broken = {
    // A word short.
    Truncated: { ...released, state: released.state.slice(0, -1) },
    // The bytes of another phrase.
    OtherBytes: { ...released, compressed: released.compressed.slice(0, 10) },
    // The marks and tables of a longer phrase.
    AnotherPhrasesState: { ...released, state: other.state },
  };
  for (const [name, r] of Object.entries(broken)) {
    assert.throws(() => viewer.openView(r), PaircodeCoder.PaircodeError, name);
    assert.equal(viewer.memory().held, heldBefore, `${name}: the bytes given back`);
  }
  assert.throws(() => viewer.openView({ compressed: new Uint8Array(3) }), TypeError);
});
