// The stepper's figures from the module (an encoding's stepAt and its scan
// total) against the reference encoder's own count, as print_encoder_steps
// prints it: for every pair of each phrase, its comparisons, what it was
// written as, the encoder's table before it, and the decoder's steps on its
// item with the decoder's own table at that point. Both for the encoding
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
  const table = entriesOf(e.table().entries);
  const decoderTable = entriesOf(e.decoderTable());
  assert.equal(e.scanTotal, reference.total, `${what}: the scan's total`);
  assert.equal(reference.steps.length, e.pairCount);
  let fills = false;
  reference.steps.forEach((r, k) => {
    const s = e.stepAt(k);
    const where = `${what}, pair ${k}`;
    assert.deepEqual(
      [s.offset, s.first, s.second, kWritten[s.kind], s.code, s.comparisons],
      [r.offset, r.first, r.second, r.written, r.code, r.comparisons], where);
    assert.deepEqual(table.slice(0, s.tableBefore), r.table, `${where}: the encoder's table before it`);
    assert.deepEqual(decoderTable.slice(0, s.decoderTableBefore), r.table, `${where}: the decoder's table`);
    // The decoder on the item's bytes: a code writes its pair; a literal
    // pair opens and closes, and gets the code the encoder gave it.
    const d = s.decoderSteps;
    assert.equal(d[0].offset, s.at, where);
    if (r.written === "code") {
      assert.deepEqual([d.length, d[0].kind, d[0].pair], [1, "code", [r.first, r.second]], where);
    } else {
      assert.deepEqual([d.length, d[0].kind, d[1].kind, d[1].pair, d[1].code],
        [2, "open", "close", [r.first, r.second], r.code], where);
    }
    fills = fills || r.written === "literal";
  });
  assert.equal(e.stepAt(e.pairCount), null, "no step past the last pair");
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
