// The stepper as a person uses it, held to the reference encoder's own print
// (print_encoder_steps): each step's pair, comparisons, what is written and
// the table at that point; Back undoing a step exactly; a pair deep in a file
// of 64 MiB gone to by its offset; the scan's total; the keyboard alone;
// reduced motion; axe while stepping, at a phone's width and a desktop's.
// Takes the stepper's screenshot (build-web/web-stepper.png).
"use strict";

const {test} = require("node:test");
const assert = require("node:assert/strict");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const AxeBuilder = require("@axe-core/playwright").default;
const {webDir, browserPerFile, openPage, typePhrase, assertNoProblems, newPairs} = require("./browser.js");
const {referenceSteps} = require("../reference-steps.js");

const browser = browserPerFile();

function hex2(b) {
  return b.toString(16).padStart(2, "0");
}

// What the stepper and the views that mark its step show, as read off the
// page: the figures it carries, its words, both of its tables (codes and
// pairs), the bytes it marks new, and the marks on the pairs, the compressed
// line, the hex and both tables above.
function readStep(page) {
  return page.evaluate(() => {
    const $ = (id) => document.getElementById(id);
    const entries = (list) => Array.from(list.querySelectorAll("li"), (li) => ({
      code: Number(li.dataset.code),
      chars: li.querySelector(".chars").textContent,
      mark: li.className,
    }));
    const marked = (selector) => Array.from(document.querySelectorAll(selector), (n) => n.dataset.pair || n.textContent);
    const rows = (id) => Array.from($(id).querySelectorAll("tr"), (tr) => tr.className).join(",");
    const words = $("step-words");
    return {
      offset: words.dataset.offset,
      comparisons: Number(words.dataset.comparisons),
      words: words.textContent,
      status: $("step-status").textContent,
      table: entries($("step-table")),
      decoderTable: entries($("step-decoder-table")),
      written: $("step-written").textContent,
      newBytes: marked("#step-bytes mark"),
      decoder: $("step-decoder").textContent,
      marks: {
        pairs: marked("#pairs .stepped"),
        line: marked("#line-compressed .stepped"),
        hex: marked("#compressed-hex mark"),
        coderRows: rows("coder-table"),
        decoderRows: rows("decoder-table"),
      },
    };
  });
}

function charsOf(entry) {
  return String.fromCharCode(entry.first, entry.second);
}

// What the page must show for the reference's step `r`.
function checkStep(shown, r, where) {
  assert.equal(shown.offset, String(r.offset), where);
  assert.equal(shown.comparisons, r.comparisons, where);
  const before = r.table.map((e) => ({code: e.code, chars: charsOf(e)}));
  const entered = r.written === "new" ? [{code: r.code, chars: charsOf(r)}] : [];
  const strip = (list) => list.map((e) => ({code: e.code, chars: e.chars}));
  assert.deepEqual(strip(shown.table), before.concat(entered), `${where}: the encoder's table`);
  assert.deepEqual(strip(shown.decoderTable), before.concat(entered), `${where}: the decoder's table`);
  const compared = shown.table.filter((e) => /compared|found/.test(e.mark)).length;
  assert.equal(compared, r.comparisons, `${where}: the entries marked as compared`);
  if (r.written === "code") {
    const index = r.code - 0x80;
    assert.match(shown.words, new RegExp(`found at entry ${index} after ${r.comparisons} comparisons?, code ${hex2(r.code)}`), where);
    assert.equal(shown.table[index].mark, "found", where);
    assert.deepEqual(shown.newBytes, [hex2(r.code)], where);
  } else {
    const n = r.table.length;
    if (n > 0) {
      assert.match(shown.words, new RegExp(`not among the ${n} entr(y|ies) \\(${r.comparisons} comparisons?\\)`), where);
    }
    assert.deepEqual(shown.newBytes, [hex2(r.first) + " " + hex2(r.second)], where);
    if (r.written === "new") {
      assert.match(shown.words, new RegExp(`entered as ${hex2(r.code)}`), where);
      assert.match(shown.decoder, new RegExp(`closes the pair .*, entered as ${hex2(r.code)}`), where);
    } else {
      assert.match(shown.words, /the table is full/, where);
    }
  }
}

async function stepWordsAt(page, offset) {
  await page.locator(`[data-testid="step-words"][data-offset="${offset}"]`).waitFor();
  return readStep(page);
}

test("stepping through “the cat sat on the mat” shows the reference encoder's steps, and Back undoes each exactly", async () => {
  const {page, problems} = await openPage(browser());
  const phrase = "the cat sat on the mat";
  await typePhrase(page, phrase);
  const reference = referenceSteps(phrase);
  const none = await readStep(page);
  assert.equal(none.offset, "");

  const forward = [];
  for (const [k, r] of reference.steps.entries()) {
    await page.getByTestId("step-next").click();
    const shown = await stepWordsAt(page, r.offset);
    checkStep(shown, r, `pair ${k}`);
    // The views above mark the same pair: each shows all of this phrase.
    assert.deepEqual(shown.marks.pairs, [String(k)], `pair ${k}: the pairs`);
    assert.deepEqual(shown.marks.line, [String(k)], `pair ${k}: the compressed line`);
    assert.deepEqual(shown.marks.hex, shown.newBytes, `pair ${k}: the hex`);
    assert.equal(shown.status, shown.words, `pair ${k}: the status line says the step`);
    forward.push(shown);
  }
  assert.equal(await page.getByTestId("step-next").getAttribute("aria-disabled"), "true", "no step past the last pair");

  for (let k = reference.steps.length - 2; k >= 0; k--) {
    await page.getByTestId("step-back").click();
    assert.deepEqual(await stepWordsAt(page, reference.steps[k].offset), forward[k], `back to pair ${k}`);
  }
  await page.getByTestId("step-back").click();
  await page.locator('[data-testid="step-words"][data-offset=""]').waitFor();
  assert.deepEqual(await readStep(page), none, "back before the first pair: nothing marked");

  // First and Last.
  await page.getByTestId("step-last").click();
  assert.deepEqual(await stepWordsAt(page, reference.steps.at(-1).offset), forward.at(-1));
  await page.getByTestId("step-first").click();
  assert.deepEqual(await stepWordsAt(page, 0), forward[0]);

  // The stepper at a code found after a scan, for the documents:
  // doc/web-stepper.png is a copy of one.
  await page.getByTestId("step-to").fill("10");
  await page.getByTestId("step-to").press("Enter");
  await stepWordsAt(page, 10);
  await page.mouse.move(0, 0);
  await page.evaluate(() => new Promise((drawn) => requestAnimationFrame(() => requestAnimationFrame(drawn))));
  await page.locator("#stepper").screenshot({path: path.join(webDir, "..", "web-stepper.png"), animations: "disabled"});
  assertNoProblems(problems);
  await page.context().close();
});

test("a table that fills, a padded last pair: every step as the reference's, the scan's total as its count", async () => {
  const {page, problems} = await openPage(browser());
  const phrases = [newPairs(130) + newPairs(140) + "x", "x", "", "the cat sat on the mat, the cat sat"];
  for (const phrase of phrases) {
    await typePhrase(page, phrase);
    const reference = referenceSteps(phrase);
    const total = page.getByTestId("scan-total");
    assert.equal(await total.getAttribute("data-total"), String(reference.total), `${phrase.slice(0, 20)}: the total`);
    assert.match(await total.textContent(), new RegExp(`^${reference.total.toLocaleString("en")} comparisons?`));
    if (phrase === phrases[0]) {
      // Through the table's filling and after it, gone to by offset: the
      // pair that holds an odd offset is the one shown.
      for (const k of [126, 127, 128, 129, 200, reference.steps.length - 1]) {
        await page.getByTestId("step-to").fill(String(2 * k + 1));
        await page.getByTestId("step-to").press("Enter");
        checkStep(await stepWordsAt(page, 2 * k), reference.steps[k], `pair ${k}`);
      }
    }
  }
  // An offset past the phrase: said beside the box, which is marked.
  await page.getByTestId("step-to").fill("999");
  await page.getByTestId("step-to").press("Enter");
  await page.locator("#step-to-error", {hasText: "from 0 to 35"}).waitFor();
  assert.equal(await page.getByTestId("step-to").getAttribute("aria-invalid"), "true");
  assertNoProblems(problems);
  await page.context().close();
});

// English as bench/page-load-time.js makes it: the common-licenses texts,
// their line feeds made spaces, over and over.
function english(size) {
  const folder = "/usr/share/common-licenses";
  const parts = fs.readdirSync(folder).sort().map((name) => path.join(folder, name))
    .filter((file) => fs.statSync(file).isFile()).map((file) => fs.readFileSync(file));
  const text = Buffer.from(Buffer.concat(parts).filter((b) => b < 0x80).map((b) => (b === 0x0a ? 0x20 : b)));
  const out = Buffer.alloc(size);
  for (let at = 0; at < size; at += text.length) {
    text.copy(out, at, 0, Math.min(text.length, size - at));
  }
  return out;
}

test("pairs deep in a file of 64 MiB, just before an index mark, at one and at the last pair: the reference's table and comparisons", async () => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "paircode-stepper-"));
  try {
    const file = path.join(dir, "english.txt");
    const phrase = english(64 << 20);
    fs.writeFileSync(file, phrase);
    const {page, problems} = await openPage(browser());
    await page.getByTestId("phrase-file").setInputFiles(file);
    await page.locator("#status", {hasText: "Coded english.txt."}).waitFor({timeout: 120000});
    const stride = await page.evaluate(() => PaircodePage.state.coder.indexStride);
    const last = phrase.length / 2 - 1;
    const pairs = [stride - 1, 2000 * stride - 1, 2000 * stride, 6000 * stride - 1, last];
    const reference = referenceSteps(phrase, pairs.map((k) => 2 * k));
    assert.equal(await page.getByTestId("scan-total").getAttribute("data-total"), String(reference.total));
    for (const [i, k] of pairs.entries()) {
      await page.getByTestId("step-to").fill(String(2 * k));
      await page.getByTestId("step-to").press("Enter");
      const shown = await stepWordsAt(page, 2 * k);
      checkStep(shown, reference.steps[i], `pair ${k}`);
      // Far past the first page of pairs, the lines' window and the hex's
      // first 64 KiB: those views mark nothing; the tables mark their rows.
      if (k >= 2000 * stride) {
        assert.deepEqual([shown.marks.pairs, shown.marks.line, shown.marks.hex], [[], [], []], `pair ${k}`);
      }
      assert.match(shown.marks.coderRows, reference.steps[i].written === "code" ? /found/ : /scanned/, `pair ${k}`);
    }
    assertNoProblems(problems);
    await page.context().close();
  } finally {
    fs.rmSync(dir, {recursive: true, force: true});
  }
});

test("by keyboard alone: Step, Back, First, Last, Play and Pause, an offset and Enter", async () => {
  const {page, problems} = await openPage(browser());
  await typePhrase(page, "the cat sat on the mat");
  const focusedId = () => page.evaluate(() => document.activeElement && document.activeElement.id);
  // Tab from the phrase box to the stepper's first control, as a person would.
  async function tabTo(id) {
    for (let i = 0; i < 80 && (await focusedId()) !== id; i++) {
      await page.keyboard.press("Tab");
    }
    assert.equal(await focusedId(), id);
  }
  await tabTo("step-first");
  await page.keyboard.press("Enter");
  await stepWordsAt(page, 0);
  await tabTo("step-next");
  await page.keyboard.press("Enter");
  await stepWordsAt(page, 2);
  await page.keyboard.press("Space");
  await stepWordsAt(page, 4);
  await page.keyboard.press("Shift+Tab");
  assert.equal(await focusedId(), "step-back");
  await page.keyboard.press("Enter");
  await stepWordsAt(page, 2);
  await tabTo("step-last");
  await page.keyboard.press("Enter");
  await stepWordsAt(page, 20);
  await tabTo("step-speed");
  await page.keyboard.press("ArrowDown");
  await page.keyboard.press("ArrowDown");
  await tabTo("step-to");
  await page.keyboard.type("13");
  await page.keyboard.press("Enter");
  await stepWordsAt(page, 12);
  // Play from pair 6 to the last, then Pause.
  await page.keyboard.press("Shift+Tab");
  await page.keyboard.press("Shift+Tab");
  assert.equal(await focusedId(), "step-play");
  await page.keyboard.press("Enter");
  await page.locator('[data-testid="step-play"][aria-pressed="true"]').waitFor();
  await stepWordsAt(page, 20);
  await page.locator('[data-testid="step-play"][aria-pressed="false"]').waitFor();
  await page.keyboard.press("Enter");
  await page.locator('[data-testid="step-play"][aria-pressed="true"]').waitFor();
  await page.keyboard.press("Enter");
  await page.locator('[data-testid="step-play"][aria-pressed="false"]').waitFor();
  // The status line, quiet while playing, says the step it stopped at.
  assert.equal(await page.locator("#step-status").textContent(), await page.getByTestId("step-words").textContent());
  assert.equal(await page.locator("#step-status").getAttribute("aria-live"), "polite");
  assertNoProblems(problems);
  await page.context().close();
});

test("at 320 x 640 the step asked for, by its offset or by Step, is in view once drawn", async () => {
  const {page, problems} = await openPage(browser(), {viewport: {width: 320, height: 640}});
  await typePhrase(page, "the cat sat on the mat");
  const words = page.getByTestId("step-words");
  async function assertInView(what) {
    const box = await words.boundingBox();
    assert.ok(box && box.y >= 0 && box.y + box.height <= 640 + 1, `${what}: the step's words at ${JSON.stringify(box)} are within 320 x 640`);
  }
  await page.getByTestId("step-to").fill("10");
  await page.getByTestId("step-to").press("Enter");
  await stepWordsAt(page, 10);
  await assertInView("by its offset");
  await page.evaluate(() => window.scrollTo(0, 0));
  await page.getByTestId("step-next").click();
  await stepWordsAt(page, 12);
  await assertInView("by Step");
  assertNoProblems(problems);
  await page.context().close();
});

test("Play steps without the scan's motion where reduced motion is asked for", async () => {
  for (const reducedMotion of ["reduce", "no-preference"]) {
    const {page, problems} = await openPage(browser(), {reducedMotion});
    await typePhrase(page, "the cat sat on the mat");
    await page.locator("#step-speed").selectOption({index: 2});
    await page.getByTestId("step-play").click();
    await stepWordsAt(page, 20);
    await page.locator('[data-testid="step-play"][aria-pressed="false"]').waitFor();
    const animations = await page.locator("#step-table li.compared").evaluateAll((items) =>
      items.map((li) => getComputedStyle(li).animationName));
    assert.ok(animations.length > 0);
    if (reducedMotion === "reduce") {
      assert.deepEqual(new Set(animations), new Set(["none"]), reducedMotion);
    } else {
      assert.ok(animations.every((name) => /^scan-[ab]$/.test(name)), reducedMotion);
    }
    assertNoProblems(problems);
    await page.context().close();
  }
});

test("axe finds no violation while stepping, at 320, 390 and 1280 px, and nothing is wider than the window", async () => {
  // One step of each kind, one at each width: a pair written as it is after
  // the table filled, a code found, a pair entered.
  for (const [width, offset] of [[320, "258"], [390, "262"], [1280, "6"]]) {
    const {page, problems} = await openPage(browser(), {viewport: {width, height: 800}});
    await typePhrase(page, newPairs(130) + newPairs(3) + " the cat");
    await page.getByTestId("step-to").fill(offset);
    await page.getByTestId("step-to").press("Enter");
    await stepWordsAt(page, offset);
    const results = await new AxeBuilder({page}).analyze();
    assert.deepEqual(results.violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(" ")).join(", ")}`), [],
      `${width} px at offset ${offset}`);
    const wide = await page.evaluate(() => document.documentElement.scrollWidth);
    assert.ok(wide <= width, `${width} px: the page is ${wide} px wide`);
    // The step's words fit the window.
    const box = await page.getByTestId("step-words").boundingBox();
    assert.ok(box.x >= 0 && box.x + box.width <= width);
    // axe reads the stylesheet, which the page's policy refuses: its only
    // complaint.
    assert.deepEqual(problems.filter((p) => !/violates the following Content Security Policy directive: "connect-src/.test(p)), []);
    await page.context().close();
  }
});
