// How long the page takes to show a phrase loaded from a file, beside what
// that costs without the page: from the file being chosen to the page saying
// it is coded (its sizes, table and first window of pairs drawn), split into
// reading the file, coding it (compressing and restoring, in the worker) and
// drawing it; and what the browser holds for it (the sum of the proportional
// set sizes of all of chromium's processes, beyond their sum before the file
// was chosen): at its peak while it loads, once it is shown, and 3 s after.
//
// Beside it, each timed alike (warm, on the same cores):
//   native  the native program's whole process on the same file, best of
//           --native-rounds, all its rounds before the browser starts;
//   read    a bare whole-file arrayBuffer() of the same file in a worker of
//           the same browser, one before each of the page's loads;
//   module  the module's own compress and restore of the same phrase
//           (encodeRoom, which restores and checks it) in a worker of the
//           same browser, best of --module-rounds, after the page's loads;
// so that the page's own part is a figure of its own: shown - read - module.
// Each figure is printed with the cores it ran on; --cores=LIST pins this
// process, and so chromium and the native program, to them (taskset).
//
// The phrase is English (the text files of --text-folder, as bench/Phrases.cpp
// makes it: bytes of 0x80 and above left out, line feeds as spaces, repeated
// to the size) or random base64; one file per size, of --mib MiB each.
//
//   node bench/page-load-time.js [--web-dir=build-web/web] [--phrase=english|base64]
//        [--mib=8[,64,...]] [--rounds=5] [--native=build/paircode] [--native-rounds=5]
//        [--module-rounds=5] [--cores=0-2] [--text-folder=/usr/share/common-licenses]
"use strict";

const childProcess = require("node:child_process");
const crypto = require("node:crypto");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");

const args = require("./page-args.js")();
if (args.cores) {
  // Every thread of this process, and so every process it starts after.
  childProcess.execFileSync("taskset", ["-a", "-cp", args.cores, String(process.pid)], {stdio: "ignore"});
}
const {launch, openPage} = require("../tests/web/browser/browser.js");

const sizes = String(args.mib || 8).split(",").map(Number);
const rounds = Number(args.rounds || 5);
const kind = args.phrase || "base64";
const nativeProgram = args.native ? path.resolve(args.native) : null;
const nativeRounds = Number(args["native-rounds"] || 5);
const moduleRounds = Number(args["module-rounds"] || 5);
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

// The cores a process may run on, as the kernel lists them.
function coresOf(pid) {
  try {
    return /^Cpus_allowed_list:\s*(\S+)/m.exec(fs.readFileSync(`/proc/${pid}/status`, "utf8"))[1];
  } catch {
    return null;
  }
}

// The cores of chromium's processes, each list once.
function browserCores() {
  return [...new Set(descendants(process.pid).map(coresOf).filter(Boolean))].join(" ");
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

// The native program's whole process on `file`, `rounds` times after one
// that warms the page cache: the best, in ms, and the cores it ran on.
function timeNative(file, rounds) {
  const times = [];
  let cores = null;
  for (let round = 0; round <= rounds; ++round) {
    const started = process.hrtime.bigint();
    const run = childProcess.spawnSync("sh", ["-c", `grep Cpus_allowed_list /proc/self/status >&2; exec "$0" < "$1" > /dev/null`, nativeProgram, file]);
    const ms = Number(process.hrtime.bigint() - started) / 1e6;
    if (run.status !== 0) {
      throw new Error(`the native program failed on ${file}: ${run.stderr}`);
    }
    cores = /Cpus_allowed_list:\s*(\S+)/.exec(run.stderr.toString())[1];
    if (round > 0) {
      times.push(ms);
    }
  }
  return {best: Math.min(...times), cores};
}

// A page of the same browser whose workers run `work` on the file, chosen
// through an input of their own: the bare read and the module's coding,
// without the page's scripts in the way. Gives a function that runs a
// worker on it once and gives back its answer.
async function workerBench(browser, file) {
  const {context, page} = await openPage(browser);
  await page.evaluate(() => {
    const input = document.createElement("input");
    input.type = "file";
    input.id = "bench-file";
    document.body.appendChild(input);
  });
  await page.setInputFiles("#bench-file", file);
  const run = (what) => page.evaluate((kind) => {
    const source = kind === "read"
      ? `onmessage = async (e) => {
           const t0 = performance.now();
           const buffer = await e.data.arrayBuffer();
           postMessage({ms: performance.now() - t0, size: buffer.byteLength});
         };`
      : PaircodeCoder.source + `
         onmessage = async (e) => {
           const coder = await PaircodeCoder.load();
           const file = e.data;
           const room = coder.room(file.size);
           for (let at = 0; at < file.size; at += 16 << 20) {
             room.write(at, new Uint8Array(await file.slice(at, at + (16 << 20)).arrayBuffer()));
           }
           const t0 = performance.now();
           const session = coder.encodeRoom(room, file.size);
           const ms = performance.now() - t0;
           postMessage({ms, matches: session.restoredMatches});
         };`;
    const url = URL.createObjectURL(new Blob([source], {type: "text/javascript"}));
    const worker = new Worker(url);
    return new Promise((resolve) => {
      worker.onmessage = (e) => {
        worker.terminate();
        URL.revokeObjectURL(url);
        resolve(e.data);
      };
      worker.postMessage(document.getElementById("bench-file").files[0]);
    });
  }, what);
  return {run, close: () => context.close()};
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

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

(async () => {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), "paircode-page-"));
  const files = new Map();
  for (const mib of sizes) {
    const file = path.join(folder, `phrase-${mib}.txt`);
    writePhrase(file, mib * kMiB);
    files.set(mib, file);
  }
  // The native program alone: no browser yet.
  const natives = new Map();
  if (nativeProgram) {
    for (const mib of sizes) {
      natives.set(mib, timeNative(files.get(mib), nativeRounds));
    }
  }
  const browser = await launch();
  try {
    for (const mib of sizes) {
      const file = path.join(folder, "phrase.txt");
      fs.renameSync(files.get(mib), file);
      const bench = await workerBench(browser, file);
      // Warm: the file read once before anything is timed.
      await bench.run("read");
      const rows = [];
      let cores = null;
      for (let round = 0; round < rounds; ++round) {
        const read = await bench.run("read");
        const {context, page} = await openPage(browser);
        await watchPhases(page);
        await sleep(500);
        const before = browserMemory();
        let peak = before;
        const sampler = setInterval(() => {
          peak = Math.max(peak, browserMemory());
        }, 50);
        await page.getByTestId("phrase-file").setInputFiles(file);
        await page.locator("#status", {hasText: "Coded phrase.txt."}).waitFor({timeout: 600000});
        clearInterval(sampler);
        const shownMemory = browserMemory();
        peak = Math.max(peak, shownMemory);
        await sleep(3000);
        const laterMemory = browserMemory();
        cores = browserCores();
        const marks = await page.evaluate(() => window.__marks);
        const compressed = Number((await page.getByTestId("compressed-size").textContent()).replace(/,/g, ""));
        rows.push({
          // On the page's clock, from the change event to the status.
          shownMs: marks.drawn - marks.chosen,
          read: marks.compressing - marks.chosen,
          code: marks.coded - marks.compressing,
          draw: marks.drawn - marks.coded,
          bareRead: read.ms,
          peak: peak - before,
          shown: shownMemory - before,
          later: laterMemory - before,
          compressed,
        });
        await context.close();
      }
      const module = [];
      for (let round = 0; round < moduleRounds; ++round) {
        const got = await bench.run("module");
        if (!got.matches) {
          throw new Error("the module's restored phrase is not the phrase");
        }
        module.push(got.ms);
      }
      await bench.close();
      fs.rmSync(file);
      const pick = (key) => rows.map((row) => row[key]);
      const shown = median(pick("shownMs"));
      const bareRead = median(pick("bareRead"));
      const moduleMs = Math.min(...module);
      const phrase = mib * kMiB;
      console.log(`${mib} MiB of ${kind}, ${rounds} loads of the page, chromium on cores ${cores}:`);
      console.log(`  shown   ${summary(pick("shownMs"))} (the page's clock, from the file's change event)`);
      console.log(`  read    ${summary(pick("read"))}`);
      console.log(`  code    ${summary(pick("code"))}`);
      console.log(`  draw    ${summary(pick("draw"))}`);
      console.log(`  bare read in a worker  ${summary(pick("bareRead"))} (whole-file arrayBuffer(), before each load)`);
      console.log(`  module compress + restore in a worker  best ${moduleMs.toFixed(0)} ms of ${moduleRounds}`);
      console.log(`  the page's own part: shown - bare read - module = ${(shown - bareRead - moduleMs).toFixed(0)} ms (medians, the module's best)`);
      const ratio = (values) => values.map((v) => (v / phrase).toFixed(2)).join(" ");
      const ofCompressed = (values) => values.map((v, i) => (v / rows[i].compressed).toFixed(2)).join(" ");
      console.log(`  peak    ${summary(pick("peak"), "GiB", 2 ** 30)} beyond before; x the phrase: ${ratio(pick("peak"))}`);
      console.log(`  held once shown ${summary(pick("shown"), "GiB", 2 ** 30)}; x the compressed size: ${ofCompressed(pick("shown"))}`);
      console.log(`  held 3 s after  ${summary(pick("later"), "GiB", 2 ** 30)}; x the compressed size: ${ofCompressed(pick("later"))}`);
      if (nativeProgram) {
        const native = natives.get(mib);
        console.log(`  native  best ${native.best.toFixed(1)} ms of ${nativeRounds}, warm, alone, on cores ${native.cores} (whole process)`);
        console.log(`  page / native: ${(shown / native.best).toFixed(2)} (the page's median over the native's best)`);
      }
    }
  } finally {
    await browser.close();
    fs.rmSync(folder, {recursive: true, force: true});
  }
})().catch((error) => {
  console.error(`page-load-time: ${error.message}`);
  process.exit(1);
});
