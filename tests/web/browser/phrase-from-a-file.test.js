// A phrase from a file of several MiB, coded in the page's worker: the
// progress and its cancel, the sizes and the table in full, the pairs a page
// at a time, and the compressed bytes saved as a file, compared with the
// native program's.
"use strict";

const {test, before, after} = require("node:test");
const assert = require("node:assert/strict");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const {browserPerFile, openPage, typePhrase, text, assertNoProblems, native} = require("./browser.js");
const {consoleWords} = require("../../words/console-words.js");
const {assertBesideInView} = require("./in-view.js");

// Words and numbers in a fixed pseudo-random order, so that the pairs repeat at every
// offset and the table fills early, as in prose. A line feed near the end:
// the console and the page code only the first line.
function makePhrase(size) {
  const words = ("the of and to in is was that for on with as by at from his her it an be this which or are " +
    "quick brown fox jumps over lazy dog pack my box with five dozen liquor jugs").split(" ");
  const out = Buffer.alloc(size);
  let seed = 12345;
  let at = 0;
  while (at < size) {
    seed = (seed * 1103515245 + 12345) >>> 0;
    const number = seed & 3 ? "" : " " + ((seed >>> 4) % 1000);
    at += out.write(words[(seed >>> 16) % words.length] + number + " ", at);
  }
  out.write("\nnot read", size - 9);
  return out;
}

const kSize = 6 << 20;
let dir;
let phraseFile;
const browser = browserPerFile();
before(async () => {
  dir = fs.mkdtempSync(path.join(os.tmpdir(), "paircode-page-"));
  phraseFile = path.join(dir, "phrase.txt");
  fs.writeFileSync(phraseFile, makePhrase(kSize));
});
after(async () => {
  fs.rmSync(dir, {recursive: true, force: true});
});

test("a file is coded in a worker: cancelled, loaded again, shown and saved", async () => {
  const {page, problems} = await openPage(browser());
  await typePhrase(page, "abab");
  const fileInput = page.getByTestId("phrase-file");

  // Cancelled: the progress goes, the phrase before stays, and the worker
  // that was stopped never answers. Its first request is held back, so that
  // the file is still being coded when Cancel is pressed.
  await page.evaluate(() => {
    const post = Worker.prototype.postMessage;
    Worker.prototype.postMessage = function (message, transfer) {
      Worker.prototype.postMessage = post;
      setTimeout(() => post.call(this, message, transfer), 1000);
    };
  });
  await fileInput.setInputFiles(phraseFile);
  const progress = page.locator("#progress");
  await progress.waitFor();
  assert.ok(await page.locator("#progress-bar").isVisible());
  await page.getByRole("button", {name: "Cancel"}).click();
  assert.equal(await progress.isVisible(), false);
  assert.match(await page.locator("#status").textContent(), /^Cancelled: phrase\.txt was not coded/);
  await page.waitForTimeout(1500);
  assert.equal(await text(page, "compressed-hex"), "61 62 80");

  // Loaded again, to the end; the page answers while the worker codes.
  await fileInput.setInputFiles([]);
  await fileInput.setInputFiles(phraseFile);
  assert.equal(await page.evaluate(() => 6 * 7), 42);
  await page.locator("#status", {hasText: "Coded phrase.txt."}).waitFor({timeout: 60000});
  assert.equal(await progress.isVisible(), false);
  const lineLength = kSize - 9;
  assert.equal(await page.locator("#phrase-size").textContent(), lineLength.toLocaleString("en"));
  assert.equal(await page.locator("#phrase-human").textContent(), " (6.0 MiB)");
  assert.match(await page.locator("#cut-note").textContent(), new RegExp(`line feed at offset ${lineLength.toLocaleString("en")}; the 8 bytes after it`));
  assert.equal(await page.getByTestId("table-row").count(), 128);
  assert.match(await page.locator("#fill-note").textContent(), /^All 128 codes are given out/);
  assert.match(await page.locator("#same-note").textContent(), /^The same 128 codes/);
  assert.equal(await page.locator("#pairs .pair").count(), 512);
  assert.match(await page.locator("#hex-note").textContent(), /^The first 65,536 of [\d,]+ bytes are shown/);

  // A page of pairs deep in the phrase.
  await page.getByLabel("Go to offset").fill(String(lineLength - 1));
  await page.getByLabel("Go to offset").press("Enter");
  const lastPair = Math.floor((lineLength - 1) / 2);
  await page.locator(`#pairs .pair[data-pair="${lastPair}"]`).waitFor();
  assert.match(await page.locator("#page-info").textContent(), new RegExp(`of ${(lastPair + 1).toLocaleString("en")} `));

  // Saved: the bytes as the console writes them.
  const [download] = await Promise.all([page.waitForEvent("download"), page.getByTestId("save").click()]);
  assert.equal(download.suggestedFilename(), "phrase.txt.paircode");
  const saved = fs.readFileSync(await download.path());
  assert.equal(saved.length.toLocaleString("en"), await text(page, "compressed-size"));
  assert.equal(saved.subarray(0, 65536).toString("hex").match(/../g).join(" "), await text(page, "compressed-hex"));
  if (native) {
    const run = native(fs.readFileSync(phraseFile));
    assert.equal(run.status, 0);
    assert.ok(saved.equals(run.compressed), "the saved bytes are the native program's");
  }
  assertNoProblems(problems);
  await page.context().close();
});

test("a file that cannot be read gets the console's words, and the phrase before stays", async () => {
  const {page} = await openPage(browser());
  await typePhrase(page, "abab");
  const changed = path.join(dir, "changed.txt");
  fs.writeFileSync(changed, "abcd");
  // The file changes after it was chosen and before the worker reads it,
  // which the browser refuses to read.
  await page.evaluate(() => {
    const input = document.querySelector('[data-testid="phrase-file"]');
    input.addEventListener("change", (event) => event.stopImmediatePropagation(), {capture: true, once: true});
  });
  await page.getByTestId("phrase-file").setInputFiles(changed);
  // Chromium takes the file's size and time when the page first asks for
  // them, not when it is chosen: asked here, before the file changes, so
  // that a busy machine cannot put the change first.
  assert.equal(await page.evaluate(() => document.querySelector('[data-testid="phrase-file"]').files[0].size), 4);
  fs.writeFileSync(changed, "changed since");
  await page.getByTestId("phrase-file").dispatchEvent("change");
  const error = page.locator('[data-testid="error"]:visible');
  await error.waitFor();
  const readError = consoleWords("prefix") + consoleWords("readError", {reason: ""});
  assert.ok((await error.textContent()).startsWith(readError), await error.textContent());
  assert.match(await page.locator("#status").textContent(), /changed\.txt was not coded; what is shown is the phrase before it/);
  assert.equal(await text(page, "compressed-hex"), "61 62 80");
  await page.context().close();
});

test("a refused byte deep in a file is shown in its context", async () => {
  const {page, problems} = await openPage(browser());
  const phrase = Buffer.concat([Buffer.from("ab".repeat(5000)), Buffer.from("é"), Buffer.from("cd".repeat(100))]);
  await page.getByTestId("phrase-file").setInputFiles({name: "accent.txt", mimeType: "text/plain", buffer: phrase});
  const error = page.getByTestId("error");
  await error.waitFor();
  assert.equal(await error.textContent(), consoleWords("prefix") + consoleWords("cannotCodeByte", {byte: "c3", position: 10001}));
  assert.equal(await page.locator("#line-phrase mark").textContent(), "é");
  assert.match(await page.locator("#line-phrase").textContent(), /^…(ab)+é(cd)+…$/);
  assertNoProblems(problems);
  await page.context().close();
});

test("a file dropped on the page is coded as a chosen one is", async () => {
  const {page, problems} = await openPage(browser());
  // Playwright drags no file from the desktop: the drag's events carry one.
  const drag = await page.evaluateHandle(() => {
    const data = new DataTransfer();
    data.items.add(new File(["cdcd\r\nnot read"], "dropped.txt", {type: "text/plain"}));
    return data;
  });
  await page.dispatchEvent("main", "dragenter", {dataTransfer: drag});
  assert.ok(await page.locator("#drop-overlay").isVisible());
  await page.dispatchEvent("main", "drop", {dataTransfer: drag});
  await page.locator("#status", {hasText: "Coded dropped.txt."}).waitFor();
  assert.equal(await page.locator("#drop-overlay").isVisible(), false);
  assert.equal(await text(page, "compressed-hex"), "63 64 80");
  assert.match(await page.locator("#cut-note").textContent(), /^dropped\.txt: the phrase is the file's first line/);
  assertNoProblems(problems);
  await page.context().close();
});

test("a file whose first line ends early: the rest is left unread and counted", async () => {
  const {page, problems} = await openPage(browser());
  const size = (16 << 20) + 4096;
  const file = Buffer.alloc(size, "x");
  file.write("ab\r\n", 0);
  const name = path.join(dir, "early.txt");
  fs.writeFileSync(name, file);
  await page.getByTestId("phrase-file").setInputFiles(name);
  await page.locator("#status", {hasText: "Coded early.txt."}).waitFor();
  assert.equal(await text(page, "compressed-hex"), "61 62");
  assert.equal(
    await page.locator("#cut-note").textContent(),
    `early.txt: the phrase is the file's first line, up to the line feed at offset 3 (the carriage return before it is dropped too); the ${(size - 4).toLocaleString("en")} bytes after it are not coded, as the console reads one line.`
  );
  if (native) {
    assert.ok(native(file).compressed.equals(Buffer.from("ab")));
  }
  assertNoProblems(problems);
  await page.context().close();
});

// Holds back the page's next request to a worker by `ms`, so that a file is
// still being coded when the test acts.
async function holdTheNextWorkerRequest(page, ms) {
  await page.evaluate((delay) => {
    const post = Worker.prototype.postMessage;
    Worker.prototype.postMessage = function (message, transfer) {
      Worker.prototype.postMessage = post;
      setTimeout(() => post.call(this, message, transfer), delay);
    };
  }, ms);
}

test("typing while a file codes stops it and says so; the same file chosen again codes again", async () => {
  const {page, problems} = await openPage(browser());
  const fileInput = page.getByTestId("phrase-file");
  await holdTheNextWorkerRequest(page, 3000);
  await fileInput.setInputFiles(phraseFile);
  await page.locator("#progress").waitFor();
  await typePhrase(page, "abab");
  assert.equal(await page.locator("#progress").isVisible(), false);
  assert.equal(await page.locator("#file-stopped").textContent(), "Stopped coding phrase.txt: the phrase typed since is coded instead.");
  assert.ok(await page.locator("#file-stopped").isVisible());
  assert.equal(await text(page, "compressed-hex"), "61 62 80");
  await page.waitForTimeout(3500);
  assert.equal(await text(page, "compressed-hex"), "61 62 80", "the stopped file never shows");

  for (const round of ["first", "again"]) {
    await fileInput.setInputFiles(phraseFile);
    await page.locator("#status", {hasText: "Coded phrase.txt."}).waitFor({timeout: 60000});
    assert.equal(await page.locator("#phrase-size").textContent(), (kSize - 9).toLocaleString("en"), round);
    assert.equal(await page.locator("#file-stopped").isVisible(), false, round);
    assert.match(await page.locator("#file-shown").textContent(), /^Shown: the first line of phrase\.txt, not the phrase in the box/, round);
    // Beside the file input, the file shown, not the input's "No file chosen";
    // and how long it took.
    assert.equal(await page.locator("#file-name").textContent(), "Shown: phrase.txt", round);
    assert.equal(await page.locator('[data-testid="phrase-file"]').evaluate((input) => getComputedStyle(input).fontSize), "0px", round);
    assert.match(await page.locator("#status").textContent(), /^Coded phrase\.txt\. It took [\d.]+ m?s\.$/, round);
    await typePhrase(page, "cdcd");
    assert.equal(await text(page, "compressed-hex"), "63 64 80", round);
    assert.equal(await page.locator("#file-shown").isVisible(), false, round);
    assert.equal(await page.locator("#file-name").textContent(), "No file shown", round);
  }
  assertNoProblems(problems);
  await page.context().close();
});

test("a file past the page's limit is named by its size and the limit beside the file input, in view on a phone; the box stays as it was", async () => {
  const {page, problems} = await openPage(browser(), {viewport: {width: 320, height: 640}});
  await typePhrase(page, "abab");
  const limit = await page.locator("#file-limit").textContent();
  const [, mibText, limitBytes] = /up to ([\d,]+) MiB \(([\d,]+) bytes\)/.exec(limit);
  const mib = Number(mibText.replace(/,/g, ""));
  const size = (mib + 1) * 2 ** 20;
  // Zeros, a MiB past the limit: the page refuses it before reading any.
  await page.evaluate((size) => {
    const chunk = new Uint8Array(64 << 20);
    const parts = [];
    for (let left = size; left > 0; left -= chunk.length) {
      parts.push(left >= chunk.length ? chunk : chunk.subarray(0, left));
    }
    const data = new DataTransfer();
    data.items.add(new File(parts, "zeros.bin"));
    const input = document.querySelector('[data-testid="phrase-file"]');
    input.files = data.files;
    input.dispatchEvent(new Event("change", {bubbles: true}));
  }, size);
  const error = page.getByTestId("error");
  await error.waitFor({timeout: 120000});
  // The page's own words, not the console's: nothing ran out of memory.
  const words = await error.textContent();
  assert.ok(words.startsWith(`zeros.bin is ${(mib + 1).toLocaleString("en")} MiB (${size.toLocaleString("en")} bytes): past the ${mibText} MiB (${limitBytes} bytes)`), words);
  assert.doesNotMatch(words, /out of memory/);
  await assertBesideInView(page, error, page.getByTestId("phrase-file"));
  assert.equal(await page.getByTestId("phrase").getAttribute("aria-invalid"), null);
  assert.equal(await text(page, "compressed-hex"), "61 62 80");
  assert.match(await page.locator("#status").textContent(), /^zeros\.bin was not coded/);
  assertNoProblems(problems);
  await page.context().close();
});

test("a typed phrase too long for a frame is coded in the worker, as a file is", async () => {
  const {page, problems} = await openPage(browser());
  const phrase = makePhrase(2 << 20).subarray(0, (2 << 20) - 9).toString("latin1");
  await holdTheNextWorkerRequest(page, 1000);
  await page.getByTestId("phrase").fill(phrase);
  await page.locator("#progress-label", {hasText: "Coding the typed phrase"}).waitFor();
  await page.locator("#phrase-size", {hasText: phrase.length.toLocaleString("en")}).waitFor({timeout: 60000});
  assert.equal(await page.locator("#progress").isVisible(), false);
  if (native) {
    const run = native(Buffer.from(phrase, "latin1"));
    assert.equal(await text(page, "compressed-size"), run.compressed.length.toLocaleString("en"));
    assert.equal(await text(page, "compressed-hex"), run.compressed.subarray(0, 65536).toString("hex").match(/../g).join(" "));
  }
  assertNoProblems(problems);
  await page.context().close();
});
