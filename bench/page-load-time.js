// How long the page takes to show a phrase loaded from a file, and how much
// memory the browser takes for it: from the file being chosen to the page
// saying it is coded, with its sizes, table and first window of pairs drawn,
// split into reading the file, coding it (compressing and restoring, in the
// worker) and drawing it; and the largest sum of the proportional set sizes
// of all of chromium's processes while it loads, beyond their sum before the
// file was chosen. Runs the built page from disk in Debian's chromium, as the
// browser tests do. With --native, each round also times the native program's
// whole process on the same file, in turn with the page's.
//
// The phrase is English (the text files of --text-folder, as bench/Phrases.cpp
// makes it: bytes of 0x80 and above left out, line feeds as spaces, repeated
// to the size) or random base64; one file per size, of --mib MiB each.
//
//   node bench/page-load-time.js [--web-dir=build-web/web] [--phrase=english|base64]
//        [--mib=8[,64,...]] [--rounds=5] [--native=build/paircode]
//        [--text-folder=/usr/share/common-licenses]
"use strict";

const childProcess = require("node:child_process");
const crypto = require("node:crypto");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");

const args = require("./page-args.js")();
const {launch, openPage} = require("../tests/web/browser/browser.js");

const sizes = String(args.mib || 8).split(",").map(Number);
const rounds = Number(args.rounds || 5);
const kind = args.phrase || "base64";
const nativeProgram = args.native ? path.resolve(args.native) : null;
const textFolder = args["text-folder"] || "/usr/share/common-licenses";
const kMiB = 1 << 20;

function randomBase64(size) {
  return Buffer.from(crypto.randomBytes(Math.ceil((size * 3) / 4)).toString("base64").slice(0, size));
}

// As bench/Phrases.cpp's englishPhrase.
function englishText() {
  const parts = fs.readdirSync(textFolder).sort().map((name) => path.join(textFolder, name))
    .filter((file) => fs.statSync(file).isFile())
    .map((file) => fs.readFileSync(file));
  const text = Buffer.concat(parts).filter((b) => b < 0x80).map((b) => (b === 0x0a ? 0x20 : b));
  return Buffer.from(text);
}

// Writes `size` bytes of the phrase to `file`, a block at a time.
function writePhrase(file, size) {
  const fd = fs.openSync(file, "w");
  try {
    if (kind === "base64") {
      for (let at = 0; at < size; at += 64 * kMiB) {
        fs.writeSync(fd, randomBase64(Math.min(64 * kMiB, size - at)));
      }
      return;
    }
    const text = englishText();
    const block = Buffer.alloc(Math.max(text.length, 64 * kMiB - ((64 * kMiB) % text.length)));
    for (let at = 0; at < block.length; at += text.length) {
      text.copy(block, at);
    }
    for (let at = 0; at < size; at += block.length) {
      fs.writeSync(fd, block, 0, Math.min(block.length, size - at));
    }
  } finally {
    fs.closeSync(fd);
  }
}

// Every process below `root`, by pid.
function descendants(root) {
  const parents = new Map();
  for (const name of fs.readdirSync("/proc")) {
    if (!/^\d+$/.test(name)) {
      continue;
    }
    try {
      const stat = fs.readFileSync(`/proc/${name}/stat`, "utf8");
      parents.set(Number(name), Number(stat.slice(stat.lastIndexOf(")") + 2).split(" ")[1]));
    } catch {
      // gone already
    }
  }
  const found = [];
  const queue = [root];
  while (queue.length) {
    const pid = queue.shift();
    for (const [child, parent] of parents) {
      if (parent === pid) {
        found.push(child);
        queue.push(child);
      }
    }
  }
  return found;
}

// The sum of the proportional set sizes of chromium's processes, in bytes:
// each shared page counted once over them all.
function browserMemory() {
  let sum = 0;
  for (const pid of descendants(process.pid)) {
    try {
      const rollup = fs.readFileSync(`/proc/${pid}/smaps_rollup`, "utf8");
      const pss = /^Pss:\s+(\d+) kB/m.exec(rollup);
      sum += pss ? Number(pss[1]) * 1024 : 0;
    } catch {
      // gone already, or not ours to read
    }
  }
  return sum;
}

// The page's own clock at each step of a load: the progress's phases as they
// show, the progress hidden (coded) and the status saying so (drawn).
async function watchPhases(page) {
  await page.evaluate(() => {
    const marks = (window.__marks = {});
    const phase = document.getElementById("progress-phase");
    const progress = document.getElementById("progress");
    const status = document.getElementById("status");
    new MutationObserver(() => {
      const words = phase.textContent;
      for (const step of ["reading", "compressing", "restoring"]) {
        if (words.includes(step) && !(step in marks)) {
          marks[step] = performance.now();
        }
      }
    }).observe(phase, {childList: true, characterData: true, subtree: true});
    new MutationObserver(() => {
      if (progress.hidden && "compressing" in marks && !("coded" in marks)) {
        marks.coded = performance.now();
      }
    }).observe(progress, {attributes: true});
    new MutationObserver(() => {
      if (/^Coded /.test(status.textContent) && !("drawn" in marks)) {
        marks.drawn = performance.now();
      }
    }).observe(status, {childList: true, characterData: true, subtree: true});
    document.querySelector('[data-testid="phrase-file"]').addEventListener(
      "change", () => {
        marks.chosen = performance.now();
      }, {capture: true});
  });
}

function timeNative(file) {
  const started = process.hrtime.bigint();
  const run = childProcess.spawnSync("sh", ["-c", `exec "$0" < "$1" > /dev/null`, nativeProgram, file]);
  if (run.status !== 0) {
    throw new Error(`the native program failed on ${file}: ${run.stderr}`);
  }
  return Number(process.hrtime.bigint() - started) / 1e6;
}

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

function summary(values, unit = "ms", scale = 1) {
  const sorted = [...values].sort((a, b) => a - b);
  const f = (v) => (v / scale).toFixed(scale === 1 ? 0 : 2);
  return `min ${f(sorted[0])}, median ${f(median(values))}, max ${f(sorted[sorted.length - 1])} ${unit}`;
}

(async () => {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), "paircode-page-"));
  const browser = await launch();
  try {
    for (const mib of sizes) {
      const file = path.join(folder, "phrase.txt");
      writePhrase(file, mib * kMiB);
      const rows = [];
      for (let round = 0; round < rounds; ++round) {
        const nativeMs = nativeProgram ? timeNative(file) : null;
        const {context, page} = await openPage(browser);
        await watchPhases(page);
        await new Promise((resolve) => setTimeout(resolve, 500));
        const before = browserMemory();
        let peak = before;
        const sampler = setInterval(() => {
          peak = Math.max(peak, browserMemory());
        }, 50);
        const started = Date.now();
        await page.getByTestId("phrase-file").setInputFiles(file);
        await page.locator("#status", {hasText: "Coded phrase.txt."}).waitFor({timeout: 600000});
        const wallMs = Date.now() - started;
        clearInterval(sampler);
        peak = Math.max(peak, browserMemory());
        const marks = await page.evaluate(() => window.__marks);
        rows.push({
          // On the page's clock, from the change event to the status: without
          // the time the harness takes to hand the file over.
          shownMs: marks.drawn - marks.chosen,
          wallMs,
          read: marks.compressing - marks.chosen,
          code: marks.coded - marks.compressing,
          draw: marks.drawn - marks.coded,
          peak: peak - before,
          nativeMs,
        });
        await context.close();
      }
      const pick = (key) => rows.map((row) => row[key]);
      console.log(`${mib} MiB of ${kind}, ${rounds} rounds:`);
      console.log(`  shown   ${summary(pick("shownMs"))} (the page's clock, from the file's change event)`);
      console.log(`  wall    ${summary(pick("wallMs"))} (the harness's clock, from handing the file over)`);
      console.log(`  read    ${summary(pick("read"))}`);
      console.log(`  code    ${summary(pick("code"))}`);
      console.log(`  draw    ${summary(pick("draw"))}`);
      console.log(`  peak    ${summary(pick("peak"), "GiB", 2 ** 30)} beyond the browser's before`);
      if (nativeProgram) {
        console.log(`  native  ${summary(pick("nativeMs"))} (whole process)`);
        console.log(`  page / native, round by round: ${rows.map((r) => (r.shownMs / r.nativeMs).toFixed(2)).join(" ")}`);
      }
      fs.rmSync(file);
    }
  } finally {
    await browser.close();
    fs.rmSync(folder, {recursive: true, force: true});
  }
})().catch((error) => {
  console.error(`page-load-time: ${error.message}`);
  process.exit(1);
});
