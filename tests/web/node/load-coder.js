// The coder under test: paircode-coder.js of the build (PAIRCODE_CODER), and
// the helpers that the node tests share.
"use strict";

const assert = require("node:assert/strict");

const path = process.env.PAIRCODE_CODER && require("node:path").resolve(process.env.PAIRCODE_CODER);
if (!path) {
  throw new Error("PAIRCODE_CODER: the path of the built paircode-coder.js");
}
const PaircodeCoder = require(path);

// The module's contract (web/Bindings.cpp), had before any test runs so that
// the tables of cases can be built from its constants: a coder started in a
// process of its own, since starting one here is asynchronous.
const contract = JSON.parse(
  require("node:child_process").execFileSync(process.execPath, [
    "-e",
    "require(process.argv[1]).load().then((c) => process.stdout.write(JSON.stringify(c.contract)))",
    path,
  ]),
);

function bytes(text) {
  return Uint8Array.from(text, (c) => c.charCodeAt(0));
}

function fromHex(hex) {
  return Uint8Array.from(hex.split(/\s+/).filter(Boolean), (b) => parseInt(b, 16));
}

function toHex(array) {
  return Array.from(array, (b) => b.toString(16).padStart(2, "0")).join(" ");
}

// The 64 characters of base64, for random phrases whose table fills at once.
const kBase64 = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// `length` characters drawn from `alphabet`, the same on every run.
function randomPhrase(length, alphabet, seed = 20240601) {
  let state = seed >>> 0;
  const out = new Uint8Array(length);
  for (let i = 0; i < length; ++i) {
    state = (Math.imul(state, 1664525) + 1013904223) >>> 0;
    out[i] = alphabet.charCodeAt((state >>> 8) % alphabet.length);
  }
  return out;
}

// `count` distinct pairs of printable characters, each written twice over:
// the table fills at the 128th and the rest stay literal.
function distinctPairsTwice(count) {
  const once = [];
  for (let k = 0; k < count; ++k) {
    once.push(String.fromCharCode(0x21 + (k % 90), 0x21 + Math.floor(k / 90)));
  }
  return bytes(once.join("") + once.join(""));
}

function padded(phrase) {
  if (phrase.length % 2 === 0) {
    return phrase;
  }
  const out = new Uint8Array(phrase.length + 1);
  out.set(phrase);
  out[phrase.length] = contract.format.padCharacter;
  return out;
}

// The arrays `parts` one after the other, in one array.
function concat(...parts) {
  const out = new Uint8Array(parts.reduce((n, p) => n + p.length, 0));
  let at = 0;
  for (const part of parts) {
    out.set(part, at);
    at += part.length;
  }
  return out;
}

module.exports = {
  PaircodeCoder,
  assert,
  bytes,
  fromHex,
  toHex,
  randomPhrase,
  distinctPairsTwice,
  padded,
  concat,
  contract,
  kCodeCount: contract.format.codeCount,
  kFirstCode: contract.format.firstCode,
  kBase64,
};
