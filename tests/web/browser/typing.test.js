// Typing into a long phrase: each key redraws what it changed, and the page
// it leaves is the page drawn afresh for the phrase it makes, at the edges of
// the lines' window, the page of pairs and the table.
"use strict";

const {test} = require("node:test");
const assert = require("node:assert/strict");
const {pagePerTest, pageUrl, assertNoProblems, newPairs} = require("./browser.js");

const session = pagePerTest();

const kCodeCount = 0x100 - 0x80;

// Words, so that pairs repeat and codes are used, `size` characters of them.
function words(size) {
  const list = "the cat sat on a mat and the dog lay by the door of the old barn".split(" ");
  let phrase = "";
  for (let i = 0; phrase.length < size; i++) {
    phrase += list[(i * 7) % list.length] + " ";
  }
  return phrase.slice(0, size);
}

// What the page draws of a phrase: the three lines, the pairs, both tables
// and the notes on them, as markup.
function drawn(page) {
  return page.evaluate(() =>
    Object.fromEntries(
      ["line-phrase", "line-compressed", "restored", "pairs", "page-info", "coder-table", "decoder-table", "fill-note",
        "same-note", "terminal-note", "dialogue-note", "compressed-hex"].map((id) => [id, document.getElementById(id).innerHTML])));
}

async function sizes(page) {
  return page.evaluate(() => ({line: PaircodePage.dialogue.linePairs, page: PaircodePage.pairs.pagePairs}));
}

// Edits typed at a place of a phrase: `at(sizes)` is the offset of the caret,
// from the lines' window and the page of pairs as the page has them.
const edits = [
  {name: "AKeyAtTheEnd", phrase: () => words(3000), at: () => 3000, keys: ["x"]},
  {name: "AKeyAtTheStart", phrase: () => words(3000), at: () => 0, keys: ["t"]},
  {name: "AKeyInTheLastPairOfTheLines", phrase: () => words(3000), at: (s) => 2 * s.line - 1, keys: ["q"]},
  {name: "ABackspaceAcrossTheEndOfThePage", phrase: () => words(3000), at: (s) => 2 * s.page + 1, keys: ["Backspace", "Backspace", "Backspace"]},
  {name: "AKeyThatMakesTheLastPairOfAnOddPhrase", phrase: () => words(1001), at: () => 1001, keys: ["e", "Backspace", "a"]},
  {name: "AKeyThatFillsTheTable", phrase: () => newPairs(kCodeCount - 1) + "a", at: () => 2 * kCodeCount - 1, keys: ["~", "~"]},
  {name: "AKeyThatEmptiesTheTable", phrase: () => "ab", at: () => 2, keys: ["Backspace", "Backspace"]},
];

for (const {name, phrase, at, keys} of edits) {
  test(`typing ${name}: the page it leaves is the page drawn afresh for its phrase`, async () => {
    const {page, context, problems} = session();
    const box = page.getByTestId("phrase");
    await box.fill(phrase());
    const caret = at(await sizes(page));
    await box.evaluate((b, k) => b.setSelectionRange(k, k), caret);
    for (const key of keys) {
      await box.press(key);
    }
    const typed = await box.inputValue();
    const afterKeys = await drawn(page);

    const fresh = await context.newPage();
    await fresh.goto(pageUrl);
    await fresh.waitForSelector("html[data-coder]");
    await fresh.getByTestId("phrase").fill(typed);
    assert.deepEqual(afterKeys, await drawn(fresh));
    await fresh.close();
    assertNoProblems(problems);
  });
}

test("a key past what the lines and the pairs show redraws none of them", async () => {
  const {page} = session();
  const box = page.getByTestId("phrase");
  await box.fill(words(4000));
  await box.press("End");
  await page.evaluate(() => {
    window.redrawn = 0;
    const watch = new MutationObserver((records) => {
      window.redrawn += records.length;
    });
    for (const id of ["console", "pairs"]) {
      watch.observe(document.getElementById(id), {childList: true, subtree: true, characterData: true, attributes: true});
    }
    window.watch = watch;
  });
  await box.press("x");
  await box.press("Backspace");
  assert.equal(await page.evaluate(() => window.redrawn + window.watch.takeRecords().length), 0);
  // The keys were coded all the same: the sizes say so.
  await box.press("y");
  assert.equal(await page.locator("#phrase-size").textContent(), "4,001");
});
