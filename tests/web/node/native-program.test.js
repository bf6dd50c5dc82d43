// The page's coder gives the native program's bytes: each phrase is typed to
// the native paircode (PAIRCODE_NATIVE_PROGRAM) as one line, and what it
// prints, or the error it refuses the phrase with, is what the WebAssembly
// coder gives.
"use strict";

const { test, before } = require("node:test");
const { spawnSync } = require("node:child_process");
const fs = require("node:fs");
const pathModule = require("node:path");
const { PaircodeCoder, assert, bytes, toHex, randomPhrase, distinctPairsTwice, kBase64 } = require(
  "./load-coder.js",
);

const { consoleWords } = require("../../words/console-words.js");

const program = process.env.PAIRCODE_NATIVE_PROGRAM;

let coder;
before(async () => {
  coder = await PaircodeCoder.load();
});

const kPrompt = consoleWords("prompt");
const kCompressedLabel = consoleWords("compressedLabel");
const kRestoredLabel = consoleWords("restoredLabel");

function latin1(buffer) {
  return Buffer.from(buffer).toString("latin1");
}

// What the native program says about `phrase`, typed as one line.
function native(phrase) {
  const run = spawnSync(program, [], {
    input: Buffer.concat([Buffer.from(phrase), Buffer.from("\n")]),
    maxBuffer: 1 << 30,
  });
  if (run.status !== 0) {
    return { status: run.status, error: run.stderr.toString("latin1") };
  }
  const out = run.stdout.toString("latin1");
  const head = kPrompt + kCompressedLabel;
  const middle = out.indexOf("\n" + kRestoredLabel);
  const match = out.startsWith(head) && middle >= 0 && out.endsWith("\n") && [
    out,
    out.slice(head.length, middle),
    out.slice(middle + 1 + kRestoredLabel.length, -1),
  ];
  assert.ok(match, `the native program's output: ${JSON.stringify(out.slice(0, 200))}`);
  return { status: 0, compressed: match[1], restored: match[2] };
}

// English text from the system's licence files, 7-bit, one line.
function english(length) {
  const folder = "/usr/share/common-licenses";
  let text = "";
  for (const name of fs.readdirSync(folder).sort()) {
    const file = pathModule.join(folder, name);
    if (fs.statSync(file).isFile()) {
      text += fs.readFileSync(file, "latin1");
    }
  }
  text = text.replace(/[\x80-\xff]/g, "").replace(/\n/g, " ");
  while (text.length < length) {
    text += text;
  }
  return bytes(text.slice(0, length));
}

// The dialogue's cases as the phrases its line reader hands the coder (none
// ends in a CR, which the reader takes for part of the line end), the
// coder's tables, and long phrases on either side of the table filling up.
const phrases = {
  Empty: bytes(""),
  PadSpaceShown: bytes("x"),
  RepeatedPair: bytes("abababab"),
  Nul: bytes("a\0a\0\0\0"),
  CrInside: bytes("a\rb"),
  TwoCrsInside: bytes("a\r\rb"),
  CtrlZ: bytes("abab\x1Acd"),
  TheCatSatOnTheMat: bytes("the cat sat on the mat"),
  BananaBanana: bytes("banana banana"),
  PaddedPairRepeats: bytes("b abb"),
  TableFullAtTheLastCode: distinctPairsTwice(128),
  ThousandDistinctPairsTwice: distinctPairsTwice(1001),
  RandomBase64: randomPhrase(1 << 20, kBase64),
  English: english(1 << 20),
  Utf8Refused: bytes("caf\xC3\xA9"),
  LoneHighByteRefused: bytes("\xFF"),
  HighByteInPaddedPairRefused: bytes("abcde\x90"),
};

test("the WebAssembly coder gives the native program's bytes", { skip: !program }, () => {
  for (const [name, phrase] of Object.entries(phrases)) {
    const expected = native(phrase);
    if (expected.status !== 0) {
      assert.throws(
        () => coder.encode(phrase),
        (error) => {
          assert.equal(`paircode: ${error.message}\n`, expected.error, name);
          return true;
        },
      );
      continue;
    }
    const e = coder.encode(phrase);
    try {
      const compressed = latin1(e.compressed());
      if (compressed !== expected.compressed) {
        assert.equal(toHex(e.compressed().slice(0, 64)), toHex(Buffer.from(expected.compressed, "latin1").slice(0, 64)), name);
        assert.fail(`${name}: the compressed bytes differ`);
      }
      assert.ok(latin1(e.restored()) === expected.restored, `${name}: the restored phrase`);
      const d = coder.decode(e.compressed());
      assert.ok(latin1(d.restored()) === expected.restored, `${name}: decoded on its own`);
      d.free();
    } finally {
      e.free();
    }
  }
});
