// The pairs view and the two tables: each code's row, where its pair was
// first seen and how often it was used; the table that the decoder rebuilt
// shown to be the same; a table that fills; and choosing a code.
"use strict";

const {test} = require("node:test");
const assert = require("node:assert/strict");
const path = require("node:path");
const {pagePerTest, typePhrase, text, assertNoProblems, webDir, newPairs} = require("./browser.js");

const kCodeCount = 0x100 - 0x80;

const session = pagePerTest();

async function rows(page, selector) {
  return page.locator(selector).evaluateAll((trs) => trs.map((tr) => Array.from(tr.cells, (td) => td.textContent)));
}

test("the cat sat on the mat: one row per code, in order, with where first seen and uses", async () => {
  const {page, problems} = session();
  await typePhrase(page, "the cat sat on the mat");
  const coder = await rows(page, '[data-testid="table-row"]');
  assert.deepEqual(coder, [
    ["80", "th", "0 (pair 0)", "0"],
    ["81", "e ", "2 (pair 1)", "0"],
    ["82", "ca", "4 (pair 2)", "0"],
    ["83", "t ", "6 (pair 3)", "1"],
    ["84", "sa", "8 (pair 4)", "0"],
    ["85", "on", "12 (pair 6)", "0"],
    ["86", " t", "14 (pair 7)", "0"],
    ["87", "he", "16 (pair 8)", "0"],
    ["88", " m", "18 (pair 9)", "0"],
    ["89", "at", "20 (pair 10)", "0"],
  ]);
  // The decoder's table: the same codes for the same pairs, each closed by
  // the literal that ends the pair's first writing in the compressed bytes.
  const decoder = await rows(page, "#decoder-table tr");
  assert.deepEqual(decoder.map((r) => r.slice(0, 2)), coder.map((r) => r.slice(0, 2)));
  assert.deepEqual(decoder.map((r) => r[2]), ["byte 1", "byte 3", "byte 5", "byte 7", "byte 9", "byte 12", "byte 14", "byte 16", "byte 18", "byte 20"]);
  assert.match(await page.locator("#same-note").textContent(), /^The same 10 codes/);
  assert.match(await page.locator("#fill-note").textContent(), /^10 of 128 codes given out/);
  assertNoProblems(problems);
});

test("the pairs view marks new pairs, repeats and the pad apart", async () => {
  const {page} = session();
  await typePhrase(page, "abcab");
  const pairs = await page.locator("#pairs .pair").evaluateAll((items) =>
    items.map((p) => [p.classList[1], p.querySelector(".chars").textContent, p.querySelector(".how").textContent]));
  assert.deepEqual(pairs, [["new", "ab", "new 80"], ["new", "ca", "new 81"], ["new", "b ", "new 82"]]);
  assert.equal(await page.locator("#pairs .pair").nth(2).locator(".pad").count(), 1);
  await typePhrase(page, "abababab");
  const kinds = await page.locator("#pairs .pair").evaluateAll((items) => items.map((p) => p.classList[1]));
  assert.deepEqual(kinds, ["new", "repeat", "repeat", "repeat"]);
});

// 130 different pairs, then the first again (a code) and the last again (no
// code: it came after the table filled, so it is written literally again).
function fillingPhrase() {
  const phrase = newPairs(kCodeCount + 2);
  return phrase + phrase.slice(0, 2) + phrase.slice(-2);
}

// The notes that count codes, pairs and bytes, at the counts where a plural
// or a missing phrase changes the words.
const countedWords = [
  {name: "NoPhrase", phrase: "", same: "No phrase, so no codes to rebuild.", pages: "No pairs", ratio: "– (no phrase)"},
  {
    name: "OnePair",
    phrase: "x",
    same: "The same code for the same pair, rebuilt from the compressed bytes alone.",
    pages: "Pair 0 of 1 (offsets 0 to 1)",
    ratio: "200.0 % (2 bytes for 1)",
  },
  {
    name: "TwoPairs",
    phrase: "abcd",
    same: "The same 2 codes for the same pairs, rebuilt from the compressed bytes alone.",
    pages: "Pairs 0 to 1 of 2 (offsets 0 to 3)",
    ratio: "100.0 % (4 bytes for 4)",
  },
  {
    name: "OneLiteralAfterTheTableFilled",
    phrase: newPairs(kCodeCount + 1),
    fill: `All 128 codes are given out: the table filled at pair ${kCodeCount - 1} (offset ${2 * (kCodeCount - 1)}). After that, 1 new pair was written literally.`,
  },
];

for (const {name, phrase, same, pages, ratio, fill} of countedWords) {
  test(`the words for counts ${name}`, async () => {
    const {page} = session();
    await typePhrase(page, "zz");
    await page.getByTestId("phrase").fill(phrase);
    if (same) {
      assert.equal(await page.locator("#same-note").textContent(), same);
      assert.equal(await page.locator("#page-info").textContent(), pages);
      assert.equal(await page.locator("#ratio").textContent(), ratio);
    }
    if (fill) {
      assert.equal(await page.locator("#fill-note").textContent(), fill);
    }
  });
}

test("a table that fills: 128 rows, where it filled, and the pairs written literally after", async () => {
  const {page, problems} = session();
  await page.getByTestId("phrase").fill(fillingPhrase());
  assert.equal(await page.getByTestId("table-row").count(), kCodeCount);
  assert.equal(await page.locator("#decoder-table tr").count(), kCodeCount);
  const last = kCodeCount - 1;
  assert.equal(
    await page.locator("#fill-note").textContent(),
    `All 128 codes are given out: the table filled at pair ${last} (offset ${2 * last}). After that, 3 new pairs were written literally.`
  );
  assert.equal(await text(page, "compressed-size"), String(2 * (kCodeCount + 2) + 1 + 2));
  const tail = await page.locator("#pairs .pair").evaluateAll((items) => items.slice(-5).map((p) => p.classList[1]));
  assert.deepEqual(tail, ["new", "full", "full", "repeat", "full"]);
  assert.match(await page.locator("#same-note").textContent(), /^The same 128 codes/);
  assertNoProblems(problems);
});

test("choosing a code highlights its pairs, where it was first seen and its row", async () => {
  const {page, problems} = session();
  await typePhrase(page, "the cat sat on the mat");
  await page.locator("#line-compressed .chip", {hasText: "83"}).click();
  const chosenPairs = await page.locator("#pairs .pair.chosen").evaluateAll((items) =>
    items.map((p) => [p.dataset.pair, p.classList.contains("first-seen")]));
  assert.deepEqual(chosenPairs, [["3", true], ["5", false]]);
  const chosenRows = await page.locator('[data-testid="table-row"].chosen').allTextContents();
  assert.equal(chosenRows.length, 1);
  assert.match(chosenRows[0], /^83t 6 \(pair 3\)1$/);
  assert.equal(await page.locator("#decoder-table tr.chosen").count(), 1);
  assert.match(await page.locator("#chosen").textContent(), /83 stands for the pair “t ”, first seen at offset 6 \(pair 3\)/);
  // The first-seen pair in the compressed line too.
  assert.equal(await page.locator("#line-compressed .lit.first-seen").textContent(), "t ");

  // Another code from the table: the highlight moves.
  await page.getByTestId("table-row").filter({hasText: "sa"}).getByRole("button").click();
  assert.deepEqual(await page.locator("#pairs .pair.chosen").evaluateAll((items) => items.map((p) => p.dataset.pair)), ["4"]);
  // The picture of the page for a person to look at, its decoder view filled,
  // in a window as tall as the page: what is out of a window is not drawn.
  await page.getByRole("button", {name: "Decode these bytes"}).click();
  await page.setViewportSize({width: 1280, height: await page.evaluate(() => document.documentElement.scrollHeight)});
  await page.evaluate(() => new Promise((drawn) => requestAnimationFrame(() => requestAnimationFrame(drawn))));
  await page.screenshot({path: path.join(webDir, "..", "web-page.png"), fullPage: true});
  assertNoProblems(problems);
});

test("a long phrase is shown a page of pairs at a time, with a jump to an offset", async () => {
  const {page, problems} = session();
  await page.getByTestId("phrase").fill("ab".repeat(1500) + "xyz");
  assert.equal(await page.locator("#pairs .pair").count(), 512);
  assert.equal(await page.locator("#page-info").textContent(), "Pairs 0 to 511 of 1,502 (offsets 0 to 1,023)");
  await page.getByRole("button", {name: "Next pairs"}).click();
  assert.equal(await page.locator("#page-info").textContent(), "Pairs 512 to 1,023 of 1,502 (offsets 1,024 to 2,047)");
  await page.getByLabel("Go to offset").fill("3001");
  await page.getByLabel("Go to offset").press("Enter");
  assert.equal(await page.locator("#page-info").textContent(), "Pairs 1,024 to 1,501 of 1,502 (offsets 2,048 to 3,003)");
  const last = await page.locator("#pairs .pair").evaluateAll((items) => items.slice(-2).map((p) => p.querySelector(".chars").textContent));
  assert.deepEqual(last, ["xy", "z "]);
  assert.equal(await page.locator("#pairs .pair.target .chars").textContent(), "xy");
  assert.equal(await page.getByRole("button", {name: "Next pairs"}).isDisabled(), true);
  await page.getByLabel("Go to offset").fill("3004");
  await page.getByLabel("Go to offset").press("Enter");
  assert.match(await page.locator("#jump-status").textContent(), /from 0 to 3,003/);
  // What it says of an offset goes with the phrase it was said of.
  await page.getByTestId("phrase").press("End");
  await page.getByTestId("phrase").press("a");
  assert.equal(await page.locator("#jump-status").textContent(), "");
  assert.equal(await page.getByLabel("Go to offset").getAttribute("aria-invalid"), null);
  assertNoProblems(problems);
});

// Offsets to go to in the filling phrase, and the kind of pair there: the
// focus lands on it whatever its kind, and the arrow keys go on from it.
const jumps = [
  {name: "ANewPair", offset: 0, kind: "new"},
  {name: "ARepeat", offset: 2 * (kCodeCount + 2), kind: "repeat"},
  {name: "APairWrittenLiterallyAfterTheTableFilled", offset: 2 * kCodeCount + 1, kind: "full"},
];

for (const {name, offset, kind} of jumps) {
  test(`a jump to an offset gives the focus to its pair: ${name}`, async () => {
    const {page, problems} = session();
    await page.getByTestId("phrase").fill(fillingPhrase());
    await page.getByLabel("Go to offset").fill(String(offset));
    await page.getByLabel("Go to offset").press("Enter");
    const pair = String(Math.floor(offset / 2));
    await page.locator(`#pairs .pair[data-pair="${pair}"]:focus`).waitFor();
    assert.deepEqual(await page.evaluate(() => [document.activeElement.dataset.pair, document.activeElement.classList[1]]), [pair, kind]);
    await page.keyboard.press("ArrowLeft");
    const before = offset === 0 ? "0" : String(Math.floor(offset / 2) - 1);
    assert.equal(await page.evaluate(() => document.activeElement.dataset.pair), before);
    assertNoProblems(problems);
  });
}
