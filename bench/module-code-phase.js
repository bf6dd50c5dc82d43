// The page's code phase in the module alone, under node, split into its
// parts: the phrase copied into the module (a room filled 16 MiB at a time, as
// the page's worker fills it from a file), encodeRoom up to its onRestoring
// call, the rest of encodeRoom, and the table and the decoder's table that
// the page's summary asks for; then the module's memory, grown and held,
// after the phrase. The first round runs on a fresh module, whose memory is
// touched for the first time; the best of the others is the warm figure.
// Then the decoder view's decoding of the phrase's compressed bytes
// (coder.decode), as many rounds, best of them.
//
//   node bench/module-code-phase.js [--coder=build-web/web/paircode-coder.js]
//        [--phrase=english|base64] [--mib=64] [--rounds=5]
//        [--text-folder=/usr/share/common-licenses]
//
// The English phrase is bench/Phrases.cpp's: the folder's text files sorted,
// bytes of 0x80 and above left out, line feeds as spaces, repeated to the
// size. The base64 one is random, from a fixed seed.
"use strict";

const fs = require("node:fs");
const path = require("node:path");

const args = Object.fromEntries(process.argv.slice(2).map((arg) => arg.replace(/^--/, "").split("=")));
const coderPath = path.resolve(args.coder || "build-web/web/paircode-coder.js");
const size = Number(args.mib || 64) * (1 << 20);
const rounds = Math.max(2, Number(args.rounds || 5));
const kind = args.phrase || "english";
const folder = args["text-folder"] || "/usr/share/common-licenses";
const kSlice = 16 << 20;

function english() {
  const parts = [];
  for (const name of fs.readdirSync(folder).sort()) {
    const file = path.join(folder, name);
    if (fs.statSync(file).isFile()) {
      parts.push(fs.readFileSync(file));
    }
  }
  const text = Uint8Array.from(Buffer.concat(parts).filter((b) => b < 0x80), (b) => (b === 0x0a ? 0x20 : b));
  const out = new Uint8Array(size);
  for (let at = 0; at < size; at += text.length) {
    out.set(text.subarray(0, Math.min(text.length, size - at)), at);
  }
  return out;
}

function base64() {
  const alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  const out = new Uint8Array(size);
  let state = 20240601;
  for (let i = 0; i < size; ++i) {
    state = (Math.imul(state, 1664525) + 1013904223) >>> 0;
    out[i] = alphabet.charCodeAt((state >>> 8) % 64);
  }
  return out;
}

const parts = ["copy", "encode", "restore", "tables"];

function round(coder, phrase) {
  const t = [performance.now()];
  const room = coder.room(phrase.length);
  for (let at = 0; at < phrase.length; at += kSlice) {
    room.write(at, phrase.subarray(at, at + kSlice));
  }
  t.push(performance.now());
  let restoring = 0;
  const e = coder.encodeRoom(room, phrase.length, () => {
    restoring = performance.now();
  });
  t.push(restoring, performance.now());
  e.table();
  e.decoderTable();
  t.push(performance.now());
  const memory = coder.memory ? coder.memory() : null;
  e.free();
  return { ms: parts.map((_, i) => t[i + 1] - t[i]), all: t[t.length - 1] - t[0], memory };
}

function line(label, r) {
  const ms = parts.map((name, i) => `${name} ${r.ms[i].toFixed(1)}`).join(", ");
  return `${label}: ${ms}; in all ${r.all.toFixed(1)} ms`;
}

require(coderPath)
  .load()
  .then((coder) => {
    const phrase = kind === "english" ? english() : base64();
    console.log(`${phrase.length} bytes of ${kind}, ${coderPath}`);
    const results = [];
    for (let i = 0; i < rounds; ++i) {
      results.push(round(coder, phrase));
      console.log(line(`round ${i + 1}`, results[i]));
    }
    console.log(line("fresh (round 1)", results[0]));
    const warm = results.slice(1).reduce((best, r) => (r.all < best.all ? r : best));
    console.log(line("warm (best of the rest)", warm));
    if (results[0].memory) {
      const mib = (n) => (n / (1 << 20)).toFixed(1);
      console.log(`memory after the phrase: grown ${mib(results[0].memory.grown)} MiB, held ${mib(results[0].memory.held)} MiB`);
    }
    const e = coder.encode(phrase);
    const compressed = e.compressed();
    e.free();
    let best = Infinity;
    for (let i = 0; i < rounds; ++i) {
      const start = performance.now();
      const d = coder.decode(compressed);
      best = Math.min(best, performance.now() - start);
      d.free();
    }
    console.log(`decode ${compressed.length} compressed bytes: best ${best.toFixed(1)} ms`);
  });
