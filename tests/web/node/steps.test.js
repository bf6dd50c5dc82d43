// The steps that the page shows add up to the coder's own output, byte for
// byte: the encoder's steps to the compressed bytes, the decoder's to the
// restored ones; and a window of steps anywhere is that stretch of the whole.
"use strict";

const { test, before } = require("node:test");
const {
  PaircodeCoder,
  assert,
  bytes,
  fromHex,
  randomPhrase,
  distinctPairsTwice,
  padded,
  concat,
  kCodeCount,
  kFirstCode,
  kBase64,
} = require("./load-coder.js");

let coder;
before(async () => {
  coder = await PaircodeCoder.load();
});

// Phrases by what they hold.
const phrases = {
  Empty: bytes(""),
  OnePaddedChar: bytes("x"),
  ThreeNewPairs: bytes("hello"),
  Abababab: bytes("abababab"),
  PaddedPairRepeats: bytes("b abb"),
  TheCatSatOnTheMat: bytes("the cat sat on the mat"),
  NulPairs: bytes("a\0a\0\0\0"),
  TableFullAtTheLastCode: distinctPairsTwice(kCodeCount),
  LiteralsAfterTheTableFills: distinctPairsTwice(kCodeCount + 2),
  RandomBase64: randomPhrase(20000, kBase64),
};

// What the encoder's steps say the compressed bytes are: each repeat its
// code, each other pair its two characters, at the offset it gives.
function itemsOfSteps(steps) {
  const out = [];
  for (const step of steps) {
    assert.equal(step.at, out.length, `pair ${step.pair}: its item's offset`);
    if (step.kind === "repeat") {
      out.push(step.code);
    } else {
      out.push(step.first, step.second);
    }
  }
  return Uint8Array.from(out);
}

// What the decoder's steps say the restored bytes are.
function outputOfSteps(steps, input) {
  const out = [];
  let open = null;
  for (const step of steps) {
    assert.equal(step.byte, input[step.offset], `byte ${step.offset}`);
    assert.equal(step.out, out.length, `byte ${step.offset}: where its output starts`);
    switch (step.kind) {
      case "open":
        assert.equal(open, null);
        assert.equal(step.open, step.byte);
        out.push(step.byte);
        break;
      case "close":
        assert.deepEqual(step.pair, [open, step.byte]);
        assert.equal(step.open, null);
        out.push(step.byte);
        break;
      case "code":
        assert.equal(step.dropped, open, `byte ${step.offset}: the pair it leaves open`);
        assert.equal(step.open, null);
        out.push(...step.pair);
        break;
      case "unknown":
        assert.equal(step.open, open);
        break;
      default:
        assert.fail(`byte ${step.offset}: kind ${step.kind}`);
    }
    open = step.open;
  }
  return { restored: Uint8Array.from(out), open };
}

test("the encoder's steps add up to the compressed bytes", () => {
  for (const [name, phrase] of Object.entries(phrases)) {
    const e = coder.encode(phrase);
    try {
      assert.equal(e.phraseSize, phrase.length, name);
      assert.equal(e.paddedSize, padded(phrase).length, name);
      assert.equal(e.pairCount, e.paddedSize / 2, name);
      const steps = e.steps(0, e.pairCount + 1);
      assert.equal(steps.length, e.pairCount, name);
      assert.deepEqual(itemsOfSteps(steps), e.compressed(), name);
      assert.equal(e.compressedSize, e.compressed().length, name);
      const thePadded = padded(phrase);
      steps.forEach((step, k) => {
        assert.equal(step.pair, k);
        assert.equal(step.offset, 2 * k);
        assert.deepEqual([step.first, step.second], [thePadded[2 * k], thePadded[2 * k + 1]]);
      });
      assert.deepEqual(e.restored(), thePadded, name);
    } finally {
      e.free();
    }
  }
});

test("the encoder's table is its new pairs, with how often each was used", () => {
  for (const [name, phrase] of Object.entries(phrases)) {
    const e = coder.encode(phrase);
    try {
      const steps = e.steps(0, e.pairCount);
      const news = steps.filter((s) => s.kind === "new");
      const table = e.table();
      assert.deepEqual(
        table.entries.map((x) => [x.code, x.first, x.second, x.firstPair]),
        news.map((s, n) => [kFirstCode + n, s.first, s.second, s.pair]),
        name,
      );
      for (const entry of table.entries) {
        const uses = steps.filter((s) => s.kind === "repeat" && s.code === entry.code).length;
        assert.equal(entry.uses, uses, `${name}: uses of ${entry.code.toString(16)}`);
      }
      const full = news.length === kCodeCount;
      assert.equal(table.fullAtPair, full ? news[kCodeCount - 1].pair : null, name);
      assert.equal(table.literalAfterFull, steps.filter((s) => s.kind === "full").length, name);
      assert.ok(
        steps.every((s) => s.kind !== "full" || (full && s.pair > table.fullAtPair)),
        `${name}: a literal pair without a code only after the table filled`,
      );
      // The decoder gives every literal pair the code the encoder gave it.
      assert.deepEqual(
        e.decoderTable().map((x) => [x.code, x.first, x.second, x.at]),
        news.map((s, n) => [kFirstCode + n, s.first, s.second, s.at + 1]),
        name,
      );
    } finally {
      e.free();
    }
  }
});

// Byte strings by what they hold, many of which the encoder never makes.
const inputs = {
  Empty: fromHex(""),
  UnknownCodeAlone: fromHex("80"),
  UnknownCodeInOpenPair: fromHex("61 80 62"),
  CodeClosesOpenPair: fromHex("61 62 63 80 64 80"),
  PairEnteredTwice: fromHex("61 62 61 62 81"),
  EndsInOpenPair: fromHex("61 62 63"),
  NulOpensPair: fromHex("00 00 80"),
  EveryCodeThenLiterals: (() => {
    const out = [];
    for (let k = 0; k < kCodeCount + 3; ++k) {
      out.push(0x41 + (k % 26), 0x61 + (k % 23));
    }
    for (let code = kFirstCode; code <= 0xff; ++code) {
      out.push(code, 0x30 + (code % 10));
    }
    return Uint8Array.from(out);
  })(),
  RandomBytes: randomPhrase(30000, Array.from({ length: 256 }, (_, b) => String.fromCharCode(b)).join("")),
};

test("the decoder's steps add up to the restored bytes", () => {
  for (const [name, input] of Object.entries(inputs)) {
    const d = coder.decode(input);
    try {
      assert.equal(d.inputSize, input.length, name);
      const steps = d.steps(0, input.length + 1);
      assert.equal(steps.length, input.length, name);
      const { restored, open } = outputOfSteps(steps, input);
      assert.deepEqual(restored, d.restored(), name);
      assert.equal(d.outputSize, restored.length, name);
      assert.equal(d.endsOpen, open, name);
      // Its table: each close that got a code, in order.
      const closes = steps.filter((s) => s.kind === "close" && s.code !== null);
      assert.deepEqual(
        d.table().map((x) => [x.code, x.first, x.second, x.at]),
        closes.map((s, n) => [kFirstCode + n, s.pair[0], s.pair[1], s.offset]),
        name,
      );
      assert.ok(closes.length <= kCodeCount, name);
      // Each code stands for the pair of its entry, or for nothing (D2).
      for (const s of steps.filter((x) => x.kind === "code" || x.kind === "unknown")) {
        const entry = closes.find((c) => c.code === s.byte && c.offset < s.offset);
        assert.equal(s.kind === "code", entry !== undefined, `${name}: byte ${s.offset}`);
        if (entry) {
          assert.deepEqual(s.pair, entry.pair);
        }
      }
    } finally {
      d.free();
    }
  }
});

test("the decoder's steps on the compressed bytes restore the padded phrase", () => {
  for (const [name, phrase] of Object.entries(phrases)) {
    const e = coder.encode(phrase);
    const d = coder.decode(e.compressed());
    try {
      assert.deepEqual(outputOfSteps(d.steps(0, d.inputSize), e.compressed()).restored, padded(phrase), name);
      assert.deepEqual(d.table(), e.decoderTable(), name);
    } finally {
      d.free();
      e.free();
    }
  }
});

// Windows that start and end on either side of the index's marks, on a phrase
// long enough to hold three of them, whose table fills early.
function windowsAround(stride, total) {
  const starts = [0, 1, stride - 1, stride, stride + 1, 2 * stride - 1, 2 * stride, total - 1];
  const counts = [0, 1, 2, stride - 1, stride, stride + 1, total];
  const windows = [];
  for (const from of starts) {
    for (const count of counts) {
      windows.push([from, count]);
    }
  }
  windows.push([total, 1], [total + 5, 3]);
  return windows;
}

test("a window of the encoder's steps anywhere is that stretch of them all", () => {
  const stride = coder.indexStride;
  const pairsOf = { RandomBase64: randomPhrase(2 * (3 * stride + 7), kBase64) };
  // The table still growing at the first mark and full at the second.
  pairsOf.TableFillsBetweenMarks = concat(
    bytes("ab".repeat(stride + 3)),
    distinctPairsTwice(kCodeCount + 2),
    randomPhrase(2 * stride, kBase64),
  );
  for (const [name, phrase] of Object.entries(pairsOf)) {
    const e = coder.encode(phrase);
    try {
      const all = e.steps(0, e.pairCount);
      assert.ok(all.some((s) => s.kind === "full") && all.some((s) => s.kind === "repeat"), name);
      for (const [from, count] of windowsAround(stride, e.pairCount)) {
        assert.deepEqual(e.steps(from, count), all.slice(from, from + count), `${name}: steps(${from}, ${count})`);
      }
    } finally {
      e.free();
    }
  }
});

test("a window of the decoder's steps anywhere is that stretch of them all", () => {
  const stride = coder.indexStride;
  const all256 = Array.from({ length: 256 }, (_, b) => String.fromCharCode(b)).join("");
  const input = randomPhrase(3 * stride + 7, all256);
  // A pair left open across two of the marks: a code (which closes whatever
  // is open), then a literal, which opens one.
  for (const mark of [stride, 2 * stride]) {
    input[mark - 2] = kFirstCode;
    input[mark - 1] = 0x41;
  }
  const d = coder.decode(input);
  try {
    const all = d.steps(0, d.inputSize);
    assert.equal(all[stride - 1].open, 0x41);
    assert.equal(all[2 * stride - 1].open, 0x41);
    for (const [from, count] of windowsAround(stride, d.inputSize)) {
      assert.deepEqual(d.steps(from, count), all.slice(from, from + count), `steps(${from}, ${count})`);
    }
  } finally {
    d.free();
  }
});
