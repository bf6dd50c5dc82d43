// How long the stepper takes to go to a pair of a large file, on the page's
// clock: from the Enter key in its offset box (step-to) to the end of the
// frame that shows that pair's step. A file of --mib MiB of English (the text
// files of --text-folder, their line feeds made spaces, as bench/Phrases.cpp
// makes them) is chosen and coded first; then --jumps offsets are gone to in
// turn, spread over the file: pairs just before an index mark, the pair at a
// mark and the last pair among them. Prints each jump's time and their
// median, with the processor and the page's build.
//
// Runs the built page from disk in Debian's chromium, as the browser tests do.
//
//   node bench/page-step-time.js [--web-dir=build-web/web] [--mib=1024] [--jumps=20]
//        [--text-folder=/usr/share/common-licenses]
"use strict";

const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");

const args = require("./page-args.js")();
const {launch, openPage} = require("../tests/web/browser/browser.js");

const mib = Number(args.mib || 1024);
const jumps = Number(args.jumps || 20);
const textFolder = args["text-folder"] || "/usr/share/common-licenses";

function englishText() {
  const parts = fs.readdirSync(textFolder).sort().map((name) => path.join(textFolder, name))
    .filter((file) => fs.statSync(file).isFile())
    .map((file) => fs.readFileSync(file));
  return Buffer.from(Buffer.concat(parts).filter((b) => b < 0x80).map((b) => (b === 0x0a ? 0x20 : b)));
}

function writeEnglish(file, size) {
  const text = englishText();
  const block = Buffer.alloc(64 << 20);
  for (let at = 0; at < block.length; at += text.length) {
    text.copy(block, at, 0, Math.min(text.length, block.length - at));
  }
  const fd = fs.openSync(file, "w");
  try {
    for (let at = 0; at < size; at += block.length) {
      fs.writeSync(fd, block, 0, Math.min(block.length, size - at));
    }
  } finally {
    fs.closeSync(fd);
  }
}

// The pairs gone to: just before marks spread over the phrase, one at a
// mark, the last pair, and some between marks, in an order that jumps back
// and forth.
function targets(pairCount, stride) {
  const marks = Math.floor(pairCount / stride);
  const out = [pairCount - 1, Math.floor(marks / 2) * stride];
  for (let i = 0; out.length < jumps; i++) {
    const mark = 1 + Math.floor(((i * 7919) % (jumps * 13)) * (marks - 1) / (jumps * 13));
    out.push(i % 4 === 3 ? mark * stride - 1 - ((i * 997) % (stride - 1)) : mark * stride - 1);
  }
  return out;
}

function median(values) {
  const sorted = values.slice().sort((a, b) => a - b);
  const mid = sorted.length >> 1;
  return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
}

function processor() {
  const info = fs.readFileSync("/proc/cpuinfo", "utf8");
  const model = /model name\s*:\s*(.*)/.exec(info);
  return (model ? model[1] : os.arch()) + ", " + os.cpus().length + " cores";
}

async function main() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "paircode-step-time-"));
  const file = path.join(dir, "english.txt");
  const browser = await launch();
  try {
    writeEnglish(file, mib << 20);
    const {page} = await openPage(browser);
    const started = Date.now();
    await page.getByTestId("phrase-file").setInputFiles(file);
    await page.locator("#status", {hasText: "Coded english.txt."}).waitFor({timeout: 600000});
    console.log(`${mib} MiB of English coded and shown in ${((Date.now() - started) / 1000).toFixed(1)} s ` +
      `(the harness's clock); chromium ${browser.version()}; ${processor()}`);
    const {pairCount, stride} = await page.evaluate(() => ({
      pairCount: PaircodePage.state.coded.summary.pairCount,
      stride: PaircodePage.state.coder.indexStride,
    }));
    // From Enter's keydown in the box to the end of the frame after the
    // step's words name the pair.
    await page.evaluate(() => {
      const box = document.querySelector('[data-testid="step-to"]');
      const words = document.querySelector('[data-testid="step-words"]');
      box.addEventListener("keydown", (event) => {
        if (event.key === "Enter") {
          window.__t0 = performance.now();
        }
      }, {capture: true});
      window.__drawn = (offset) => new Promise((resolve) => {
        function check() {
          if (words.dataset.offset === String(offset)) {
            requestAnimationFrame(() => setTimeout(() => resolve(performance.now() - window.__t0), 0));
          } else {
            new MutationObserver((_, observer) => {
              if (words.dataset.offset === String(offset)) {
                observer.disconnect();
                check();
              }
            }).observe(words, {attributes: true, attributeFilter: ["data-offset"]});
          }
        }
        check();
      });
    });
    const box = page.getByTestId("step-to");
    const times = [];
    for (const pair of targets(pairCount, stride)) {
      const offset = 2 * pair;
      await box.fill(String(offset));
      const drawn = page.evaluate((o) => window.__drawn(o), offset);
      await box.press("Enter");
      const ms = await drawn;
      times.push(ms);
      const where = pair === pairCount - 1 ? "the last pair" : (pair + 1) % stride === 0 ? "just before a mark"
        : pair % stride === 0 ? "at a mark" : "between marks";
      console.log(`  pair ${pair.toLocaleString("en")} (${where}): ${ms.toFixed(1)} ms`);
    }
    console.log(`median of ${times.length} jumps: ${median(times).toFixed(1)} ms ` +
      `(min ${Math.min(...times).toFixed(1)}, max ${Math.max(...times).toFixed(1)})`);
  } finally {
    await browser.close();
    fs.rmSync(dir, {recursive: true, force: true});
  }
}

main().catch((err) => {
  console.error(err);
  process.exit(1);
});
