// The contract between the module and the JavaScript: every kind and flag
// that a step is packed with reads back as the module names it, and the
// format's constants are the ones the coded bytes show.
"use strict";

const { test, before } = require("node:test");
const { PaircodeCoder, assert, bytes, fromHex, distinctPairsTwice, contract } = require("./load-coder.js");

let coder;
before(async () => {
  coder = await PaircodeCoder.load();
});

test("the coder's contract is the module's", () => {
  assert.deepEqual(coder.contract, contract);
});

// One byte string per kind of the decoder's steps, at the byte that shows it,
// with the flags it sets: the bytes are fixed, so a kind or flag that the
// JavaScript unpacks under another value than the module's packs it fails.
const kByteSteps = {
  Open: ["61", 0, "open", { pair: null, code: null, dropped: null, open: 0x61 }],
  CloseWithACode: ["61 62", 1, "close", { pair: [0x61, 0x62], code: 0x80, dropped: null, open: null }],
  CodeDroppingTheOpenChar: ["61 62 63 80", 3, "code", { pair: [0x61, 0x62], code: null, dropped: 0x63, open: null }],
  Unknown: ["80", 0, "unknown", { pair: null, code: null, dropped: null, open: null }],
};

test("each of the decoder's kinds and flags reads back as the module packs it", () => {
  const seen = new Set();
  for (const [name, [hex, at, kind, fields]] of Object.entries(kByteSteps)) {
    const d = coder.decode(fromHex(hex));
    try {
      const step = d.steps(at, 1)[0];
      assert.equal(step.kind, kind, name);
      assert.ok(kind in coder.contract.byteKinds, `${name}: ${kind} is one of the module's kinds`);
      for (const [field, value] of Object.entries(fields)) {
        assert.deepEqual(step[field], value, `${name}: ${field}`);
      }
      seen.add(kind);
    } finally {
      d.free();
    }
  }
  assert.deepEqual([...seen].sort(), Object.keys(coder.contract.byteKinds).sort());
  assert.deepEqual(Object.keys(coder.contract.stepFlags).sort(), ["codeGiven", "dropped", "open", "pair"]);
});

test("each of the encoder's kinds reads back as the module packs it, with the format's codes", () => {
  const { firstCode, codeCount } = coder.contract.format;
  // The table fills at its last code, and one pair more stays literal.
  const e = coder.encode(distinctPairsTwice(codeCount + 1));
  try {
    const steps = e.steps(0, e.pairCount);
    const kinds = coder.contract.pairKinds;
    const expected = {
      [codeCount - 1]: ["new", firstCode + codeCount - 1],
      [codeCount]: ["full", null],
      [codeCount + 1]: ["repeat", firstCode],
    };
    for (const [pair, [kind, code]] of Object.entries(expected)) {
      assert.equal(steps[pair].kind, kind, `pair ${pair}`);
      assert.equal(steps[pair].code, code, `pair ${pair}`);
      assert.ok(kind in kinds);
    }
    assert.deepEqual(new Set(steps.map((s) => s.kind)), new Set(Object.keys(kinds)));
    assert.equal(e.table().entries.length, codeCount);
    assert.equal(steps[0].code, firstCode);
    assert.ok(firstCode & coder.contract.format.codeBit);
  } finally {
    e.free();
  }
  const odd = coder.encode(bytes("x"));
  assert.deepEqual(Array.from(odd.restored()), [0x78, coder.contract.format.padCharacter]);
  odd.free();
});

test("the failures' words are the console's", () => {
  const m = coder.contract.messages;
  assert.equal(m.prefix, "paircode: ");
  assert.equal(coder.outOfMemoryWhile(m.readingThePhrase), "out of memory while reading the phrase");
  assert.equal(m.compressingThePhrase, "compressing the phrase");
  assert.equal(m.restoringThePhrase, "restoring the phrase");
  assert.equal(m.readError, "read error");
  assert.deepEqual(coder.contract.labels, {
    prompt: "Enter Phrase        : ",
    compressed: "Compressed Phrase   : ",
    restored: "Uncompressed Phrase : ",
  });
  assert.throws(
    () => coder.room(2 ** 32 - 2 ** 16),
    (error) => error.message === "out of memory while reading the phrase",
  );
});

// The largest L with L + 1 (the phrase and its pad, over which it is coded)
// and the session's room in what memory can still grow to: not one byte more
// or less.
function assertLargestPhrase(memory, when) {
  const room = memory.max - memory.grown - coder.contract.sessionRoom;
  const largest = memory.largestPhrase;
  assert.equal(coder.largestPhrase(), largest, when);
  assert.ok(largest + 1 <= room, `${when}: ${largest} bytes fit`);
  assert.ok(largest + 2 > room, `${when}: ${largest + 1} bytes do not`);
}

test("the largest phrase is what memory can still grow to, fresh and once a large phrase has gone", () => {
  const fresh = coder.memory();
  assertLargestPhrase(fresh, "fresh");
  // Nearly all that wasm32 addresses.
  assert.ok(fresh.largestPhrase > 3.5 * 2 ** 30 && fresh.largestPhrase < 2 ** 32);
  const { randomPhrase, kBase64 } = require("./load-coder.js");
  coder.encode(randomPhrase(64 << 20, kBase64)).free();
  const after = coder.memory();
  assert.ok(after.grown > fresh.grown + (64 << 20), "memory grew for the phrase");
  assert.equal(after.held, fresh.held, "and the session gave it back");
  assertLargestPhrase(after, "after 64 MiB");
  // A decoding's input and its restored bytes, twice as many.
  assert.ok(after.largestDecoding <= (after.max - after.grown - coder.contract.sessionRoom) / 3);
  assert.ok(after.largestDecoding > (after.max - after.grown - coder.contract.sessionRoom) / 3 - 64);
});

// Each layout's fields in its words, apart, wide enough for every value the
// contract gives them: so that a kind or flag, unpacked through the layout,
// reads back as it was packed (the tests above and below read every kind).
test("the contract's layouts hold every kind, flag and code in fields of their own", () => {
  const { layouts, pairKinds, byteKinds, stepFlags, format } = coder.contract;
  assert.deepEqual(Object.keys(layouts).sort(), ["decoderEntry", "decoderStep", "encoderStep", "tableEntry"]);
  for (const [name, layout] of Object.entries(layouts)) {
    const taken = Array.from({ length: layout.words }, () => 0n);
    for (const [field, { word, shift, bits }] of Object.entries(layout.fields)) {
      assert.ok(word < layout.words && bits > 0 && shift + bits <= 32, `${name}.${field} lies in its word`);
      const mask = ((1n << BigInt(bits)) - 1n) << BigInt(shift);
      assert.equal(taken[word] & mask, 0n, `${name}.${field} overlaps no other field`);
      taken[word] |= mask;
    }
  }
  const fits = (layout, field, value) => value < 2 ** layouts[layout].fields[field].bits;
  const largest = (named) => Math.max(...Object.values(named));
  assert.ok(fits("encoderStep", "kind", largest(pairKinds)));
  assert.ok(fits("decoderStep", "kind", largest(byteKinds)));
  assert.ok(fits("decoderStep", "flags", Object.values(stepFlags).reduce((a, b) => a | b)));
  // A pair after the table filled is compared with every entry.
  assert.ok(fits("encoderStep", "comparisons", format.codeCount));
  const lastCode = format.firstCode + format.codeCount - 1;
  for (const [layout, field] of [["encoderStep", "code"], ["tableEntry", "code"], ["decoderStep", "code"], ["decoderEntry", "code"]]) {
    assert.ok(fits(layout, field, lastCode), `${layout}.${field}`);
  }
});

test("a phrase in a room of the module's own codes as a copied one, and restores a window at a time", () => {
  const phrase = distinctPairsTwice(coder.contract.format.codeCount + 5);
  const room = coder.room(phrase.length + 10);
  room.write(0, phrase.subarray(0, 7));
  room.write(7, phrase.subarray(7));
  const e = coder.encodeRoom(room, phrase.length);
  const copied = coder.encode(phrase);
  try {
    assert.deepEqual(e.compressed(), copied.compressed());
    assert.ok(e.restoredMatches);
    assert.equal(e.restoredSize, e.paddedSize);
    for (const from of [0, 1, coder.contract.format.codeCount - 1, coder.contract.format.codeCount, e.pairCount - 1]) {
      assert.deepEqual(e.restored(from, 3), e.padded(2 * from, 2 * from + 6), `pairs from ${from}`);
    }
    assert.throws(() => room.write(0, phrase));
  } finally {
    e.free();
    copied.free();
  }
});

// The page's scripts and markup, which take the contract from the module and
// must not write it again: no word of the console's prompt, labels or
// failures in a string or an element, and no format constant given a number.
test("no page script writes the console's words or the format's constants again", () => {
  const fs = require("node:fs");
  const path = require("node:path");
  const webDir = path.join(__dirname, "../../../web");
  const scripts = fs.readdirSync(webDir).filter((name) => name.endsWith(".js") || name.endsWith(".html"));
  assert.ok(scripts.includes("coder-api.js") && scripts.includes("session.js") && scripts.includes("index.html"));
  const words = [...Object.values(coder.contract.messages), ...Object.values(coder.contract.labels)].map((w) => w.trim());
  const prefix = coder.contract.messages.prefix.trim();
  const constants = Object.keys(coder.contract.format);
  for (const name of scripts) {
    const code = fs.readFileSync(path.join(webDir, name), "utf8").replace(/^\s*\/\/.*$/gm, "");
    // The page's title begins with the program's name, as the prefix does.
    for (const w of name.endsWith(".html") ? words.filter((w) => w !== prefix) : words) {
      assert.ok(!new RegExp(`["'>]${w}`).test(code), `${name} writes “${w}” again`);
    }
    for (const c of constants) {
      assert.ok(!new RegExp(`\\b${c}\\s*[:=]\\s*(0x[0-9a-fA-F]+|\\d+)`).test(code), `${name} gives ${c} a number`);
    }
  }
});
