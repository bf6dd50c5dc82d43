// The stepper's figures from the module (an encoding's steps with their
// comparisons, its total, its tables and the decoder's own steps) against
// the reference encoder's own count, as print_encoder_steps prints it: for
// every pair of each phrase, its comparisons, what it was written as, the
// encoder's table before it, and the decoder's steps on its item with the
// decoder's own table at that point. Both for the encoding
// that coded the phrase and for its view in another module (release and
// openView), which has only the compressed bytes, the marks and the tables.
"use strict";

const {test, before} = require("node:test");
const {PaircodeCoder, assert, bytes, randomPhrase, distinctPairsTwice, contract, kCodeCount, kBase64} =
  require("./load-coder.js");
const {referenceSteps} = require("../reference-steps.js");

let coder;
let viewer;
before(async () => {
  coder = await PaircodeCoder.load();
  viewer = await PaircodeCoder.load();
});

const kWritten = {new: "new", repeat: "code", full: "literal"};

function entriesOf(table) {
  return table.map((e) => ({code: e.code, first: e.first, second: e.second}));
}

// Phrases by how their table grows; the strided ones cross the index's marks.
const phrases = {
  NeverFull: bytes("the cat sat on the mat, and the cat sat on the hat"),
  LastPairPadded: bytes("the cat sat on the mat, the cat sat"),
  FullEarly: distinctPairsTwice(kCodeCount + 40),
  FullAtTheLastCode: distinctPairsTwice(kCodeCount),
  // Full at once, then codes and literals mixed, over three marks and a bit.
  AcrossMarks: randomPhrase(2 * (3 * contract.indexStride + 7), kBase64.slice(0, 14)),
};

// Every pair of `e` against the reference's print.
function checkEveryPair(e, reference, name, what) {
  const table = e.table().entries;
  assert.equal(e.comparisons, reference.total, `${what}: the scan's total`);
  assert.equal(reference.steps.length, e.pairCount);
  const steps = e.steps(0, e.pairCount);
  let fills = false;
  reference.steps.forEach((r, k) => {
    const s = steps[k];
    const where = `${what}, pair ${k}`;
    assert.deepEqual(
      [s.offset, s.first, s.second, kWritten[s.kind], s.code, s.comparisons],
      [r.offset, r.first, r.second, r.written, r.code, r.comparisons], where);
    // The table before it: the entries first seen at an earlier pair.
    assert.deepEqual(entriesOf(table.filter((entry) => entry.firstPair < k)), r.table,
      `${where}: the encoder's table before it`);
    // The decoder on the item's bytes, with its own table there: a code
    // writes its pair; a literal pair opens and closes, and gets the code the
    // encoder gave it.
    const decoded = e.decoderSteps(k, 1);
    assert.deepEqual(entriesOf(decoded.table), r.table, `${where}: the decoder's table`);
    const d = decoded.steps;
    assert.equal(d[0].offset, s.at, where);
    if (r.written === "code") {
      assert.deepEqual([d.length, d[0].kind, d[0].pair], [1, "code", [r.first, r.second]], where);
    } else {
      assert.deepEqual([d.length, d[0].kind, d[1].kind, d[1].pair, d[1].code],
        [2, "open", "close", [r.first, r.second], r.code], where);
    }
    fills = fills || r.written === "literal";
  });
  assert.equal(fills, name !== "NeverFull" && name !== "LastPairPadded" && name !== "FullAtTheLastCode");
}

for (const [name, phrase] of Object.entries(phrases)) {
  test(`every pair of ${name}: the module's step is the reference encoder's, coded and viewed`, () => {
    const reference = referenceSteps(Buffer.from(phrase));
    const e = coder.encode(phrase);
    let view = null;
    try {
      checkEveryPair(e, reference, name, "coded");
      view = viewer.openView(e.release());
      checkEveryPair(view, reference, name, "viewed");
    } finally {
      e.free();
      if (view) {
        view.free();
      }
    }
  });
}
