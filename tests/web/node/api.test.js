// The coder's API as the page uses it: the description's tables, refusals and
// their words, copies that the caller owns, freed sessions, and the script's
// own source starting a second coder, as a worker does.
"use strict";

const { test, before } = require("node:test");
const vm = require("node:vm");
const { PaircodeCoder, assert, bytes, fromHex, toHex, padded } = require("./load-coder.js");
const { consoleWords, byteInWords } = require("../../words/console-words.js");

let coder;
before(async () => {
  coder = await PaircodeCoder.load();
});

test("the coder runs the SIMD kernel", () => {
  assert.equal(coder.kernel, "simd128");
});

// Phrases and their compressed bytes, as in the coder's own tests.
const kCoded = {
  Empty: ["", ""],
  PaddedWithASpace: ["x", "78 20"],
  ThreeNewPairs: ["hello", "68 65 6C 6C 6F 20"],
  Aaaa: ["aaaa", "61 61 80"],
  Abababab: ["abababab", "61 62 80 80 80"],
  PairOrderMatters: ["abba", "61 62 62 61"],
  PairsNeverOverlap: ["aab", "61 61 62 20"],
  PaddedPairIsNew: ["abcab", "61 62 63 61 62 20"],
  PaddedPairRepeats: ["b abb", "62 20 61 62 80"],
  TheCatSatOnTheMat: ["the cat sat on the mat", "74 68 65 20 63 61 74 20 73 61 83 6F 6E 20 74 68 65 20 6D 61 74"],
  BananaBanana: ["banana banana", "62 61 6E 61 81 20 62 61 6E 83 61 20"],
  EndsInASpace: ["a ", "61 20"],
  Nul: ["a\0a\0\0\0", "61 00 80 00 00"],
  CrInside: ["a\rb", "61 0D 62 20"],
};

test("phrases compress to these bytes and restore the padded phrase", () => {
  for (const [name, [phrase, hex]] of Object.entries(kCoded)) {
    const e = coder.encode(bytes(phrase));
    try {
      assert.equal(toHex(e.compressed()), toHex(fromHex(hex)), name);
      assert.deepEqual(e.restored(), padded(bytes(phrase)), name);
    } finally {
      e.free();
    }
  }
});

// Byte strings the encoder never makes, decoded as far as they go.
const kDecoded = {
  UnknownCodeSkipped: ["80", ""],
  UnknownCodeInsideOpenPair: ["61 80 62", "61 62"],
  CodeClosesOpenPairWithoutCode: ["61 62 63 80 64 80", "61 62 63 61 62 64 61 62"],
  PairEnteredTwiceGetsTwoCodes: ["61 62 61 62 81", "61 62 61 62 61 62"],
  OpenPairDroppedAtTheEnd: ["61 62 63", "61 62 63"],
  NulOpensAPair: ["00 00 80", "00 00 00 00"],
};

test("any byte string decodes as far as it goes", () => {
  for (const [name, [input, output]] of Object.entries(kDecoded)) {
    const d = coder.decode(fromHex(input));
    try {
      assert.equal(toHex(d.restored()), toHex(fromHex(output)), name);
    } finally {
      d.free();
    }
  }
});

test("a phrase with a byte of 0x80 or above is refused at its first such byte", () => {
  const kRefused = {
    Utf8: ["caf\xC3\xA9", 4, 0xc3],
    LoneHighByte: ["\xFF", 1, 0xff],
    SecondOfTheFirstPair: ["a\xFF", 2, 0xff],
    AfterACode: ["abab\xC3\xA9", 5, 0xc3],
    InThePaddedPair: ["abcde\x90", 6, 0x90],
  };
  for (const [name, [phrase, position, value]] of Object.entries(kRefused)) {
    assert.throws(
      () => coder.encode(bytes(phrase)),
      (error) => {
        assert.ok(error instanceof PaircodeCoder.PaircodeError, name);
        assert.ok(error instanceof Error, name);
        assert.equal(
          error.message,
          consoleWords("cannotCodeByte", { byte: byteInWords(value), position }),
          name,
        );
        assert.equal(error.position, position, name);
        assert.equal(error.value, value, name);
        return true;
      },
    );
  }
  // The coder goes on working after a refusal.
  const e = coder.encode(bytes("abab"));
  assert.equal(toHex(e.compressed()), "61 62 80");
  e.free();
});

test("what a session gives back is a copy, and a freed session refuses", () => {
  const e = coder.encode(bytes("abababab"));
  const compressed = e.compressed();
  compressed.fill(0);
  assert.equal(toHex(e.compressed()), "61 62 80 80 80");
  e.free();
  e.free();
  assert.throws(() => e.compressed());
  assert.throws(() => e.steps(0, 1));
  const d = coder.decode(fromHex("61 62 80"));
  d.free();
  assert.throws(() => d.restored());
  assert.throws(() => coder.encode("abab"), TypeError);
});

test("the script's source starts a coder of its own, as in a worker", async () => {
  const context = { console };
  context.self = context;
  vm.createContext(context);
  vm.runInContext(PaircodeCoder.source, context);
  assert.equal(typeof context.PaircodeCoder.load, "function");
  const second = await context.PaircodeCoder.load();
  // Bytes of the context's own kind, as a worker receives them.
  const ContextBytes = vm.runInContext("Uint8Array", context);
  const e = second.encode(ContextBytes.from(bytes("the cat sat on the mat")));
  assert.equal(toHex(e.compressed()), toHex(fromHex(kCoded.TheCatSatOnTheMat[1])));
  e.free();
});
