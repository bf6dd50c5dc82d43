// How long the page takes to show a phrase loaded from a file: from the file
// being chosen to the page saying it is coded, with its sizes, table and first
// window of pairs drawn. Runs the built page from disk in Debian's chromium,
// as the browser tests do, on 8 MiB of random base64 (no line feed) unless
// given other sizes.
//
//   node bench/page-load-time.js [--web-dir=build-web/web] [--mib=8] [--rounds=5]
"use strict";

const crypto = require("node:crypto");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");

const args = Object.fromEntries(process.argv.slice(2).map((arg) => {
  const [name, value] = arg.replace(/^--/, "").split("=");
  return [name, value];
}));
if (args["web-dir"]) {
  process.env.PAIRCODE_WEB_DIR = path.resolve(args["web-dir"]);
}
const {launch, openPage} = require("../tests/web/browser/browser.js");

const mib = Number(args.mib || 8);
const rounds = Number(args.rounds || 5);

function randomBase64(size) {
  return Buffer.from(crypto.randomBytes(Math.ceil((size * 3) / 4)).toString("base64").slice(0, size));
}

(async () => {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), "paircode-page-"));
  const file = path.join(folder, "phrase.txt");
  fs.writeFileSync(file, randomBase64(mib * 1024 * 1024));
  const browser = await launch();
  const times = [];
  try {
    for (let round = 0; round < rounds; ++round) {
      const {context, page} = await openPage(browser);
      const started = Date.now();
      await page.getByTestId("phrase-file").setInputFiles(file);
      await page.locator("#status", {hasText: "Coded phrase.txt."}).waitFor({timeout: 120000});
      times.push(Date.now() - started);
      await context.close();
    }
  } finally {
    await browser.close();
    fs.rmSync(folder, {recursive: true, force: true});
  }
  times.sort((a, b) => a - b);
  console.log(`${mib} MiB of random base64, ${rounds} rounds: ` +
              `min ${times[0]} ms, median ${times[Math.floor(times.length / 2)]} ms, max ${times[times.length - 1]} ms`);
})().catch((error) => {
  console.error(`page-load-time: ${error.message}`);
  process.exit(1);
});
