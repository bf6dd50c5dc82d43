// The page by keyboard alone: the Tab order through its parts, a visible
// focus on each stop, the arrow keys within a group of codes, and Enter or
// Space to choose a code.
"use strict";

const {test} = require("node:test");
const assert = require("node:assert/strict");
const {pagePerTest, text, assertNoProblems} = require("./browser.js");

const session = pagePerTest();

// What has the focus, named as a person would point at it, and whether the
// focus can be seen there.
function focused(page) {
  return page.evaluate(() => {
    const el = document.activeElement;
    const style = getComputedStyle(el);
    const group = el.parentElement.closest("[id]");
    const labelledBy = el.getAttribute("aria-labelledby");
    const label = el.getAttribute("aria-label") || (labelledBy && document.getElementById(labelledBy).textContent) ||
      el.textContent.replace(/\s+/g, " ").trim();
    const name = el.dataset.testid || el.id || (group ? group.id + " " : "") + label;
    return {name, visible: style.outlineStyle !== "none" && parseFloat(style.outlineWidth) >= 2};
  });
}

test("Tab goes through the phrase, the file, each group of codes, the actions, the stepper and the decoder, each stop visibly", async () => {
  const {page, problems} = session();
  await page.keyboard.press("Tab");
  assert.equal((await focused(page)).name, "Skip to the decoder view");
  await page.keyboard.press("Tab");
  assert.equal((await focused(page)).name, "phrase");
  await page.keyboard.type("the cat sat on the mat");
  await page.keyboard.press("Enter");
  assert.equal(await page.getByTestId("phrase").inputValue(), "the cat sat on the mat", "Enter adds no line to the one-line box");
  assert.equal(await text(page, "compressed-size"), "21");

  const stops = [];
  for (let i = 0; i < 27; i++) {
    await page.keyboard.press("Tab");
    const stop = await focused(page);
    assert.ok(stop.visible, `the focus can be seen on ${stop.name}`);
    stops.push(stop.name);
  }
  assert.deepEqual(stops, [
    "phrase-file",
    "console",
    "line-compressed code 83: t space",
    "compressed-hex",
    "copy-hex",
    "to-decoder",
    "save",
    "jump-offset",
    "jump-form Go",
    "pairs offset 0: t h, new, gets code 80",
    "coder-table code 80: t h",
    "tables As the decoder rebuilt it from the bytes alone",
    "step-first",
    "step-back",
    "step-next",
    "step-last",
    "step-play",
    "step-speed",
    "step-to",
    "step-form Go",
    "decode-input",
    "decode-file",
    "decoded-hex",
    "copy-result",
    "save-result",
    "decode-result The decoder's steps",
    "decode-result The codes as the decoder gave them out",
  ]);
  assertNoProblems(problems);
});

test("arrow keys move within the pairs, and Enter or Space chooses a code", async () => {
  const {page, problems} = session();
  await page.getByTestId("phrase").fill("the cat sat on the mat");
  await page.getByTestId("phrase").focus();
  // From the phrase box: the file, the console, its code, the hex, three
  // actions, the offset box and its button, then the pairs.
  for (let i = 0; i < 10; i++) {
    await page.keyboard.press("Tab");
  }
  assert.equal((await focused(page)).name, "pairs offset 0: t h, new, gets code 80");
  for (let i = 0; i < 5; i++) {
    await page.keyboard.press("ArrowRight");
  }
  assert.equal((await focused(page)).name, "pairs offset 10: t space, repeat, written as code 83");
  await page.keyboard.press("Enter");
  assert.equal(await page.locator('[data-testid="table-row"].chosen td').first().textContent(), "83");
  assert.deepEqual(await page.locator("#pairs .pair.chosen").evaluateAll((items) => items.map((p) => p.dataset.pair)), ["3", "5"]);

  // The table's codes are one stop; Space chooses there.
  await page.keyboard.press("Tab");
  assert.equal((await focused(page)).name, "coder-table code 80: t h");
  await page.keyboard.press("End");
  assert.equal((await focused(page)).name, "coder-table code 89: a t");
  await page.keyboard.press("ArrowUp");
  await page.keyboard.press("Space");
  assert.equal(await page.locator('[data-testid="table-row"].chosen td').first().textContent(), "88");
  assert.deepEqual(await page.locator("#pairs .pair.chosen").evaluateAll((items) => items.map((p) => p.dataset.pair)), ["9"]);

  // Back with Shift+Tab the pairs keep the stop last used.
  await page.keyboard.press("Shift+Tab");
  assert.equal((await focused(page)).name, "pairs offset 10: t space, repeat, written as code 83");
  assertNoProblems(problems);
});

test("the skip link takes the keyboard to the decoder view", async () => {
  const {page} = session();
  await page.getByTestId("phrase").focus();
  await page.keyboard.press("Shift+Tab");
  await page.keyboard.press("Enter");
  await page.keyboard.press("Tab");
  assert.equal((await focused(page)).name, "decode-input");
});
