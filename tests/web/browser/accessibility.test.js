// The page for a person who hears it or needs its contrast: axe-core's check
// in chromium, in the states a person meets, at a phone's width and a
// desktop's, with no violation at all; what is read out by itself (the status
// lines, never the hex); and the chosen code said as chosen.
"use strict";

const {test} = require("node:test");
const assert = require("node:assert/strict");
const {pagePerTest, typePhrase, newPairs} = require("./browser.js");
const {testNoViolations} = require("./axe.js");

const session = pagePerTest();

const states = [
  {
    name: "a coded phrase with a code chosen",
    reach: async (page) => {
      await typePhrase(page, "the cat sat on the mat!");
      await page.locator("#line-compressed .chip").first().click();
    },
  },
  {
    // The pointer stays on the pair chosen, the first where its code was
    // given: its hover colours must hold their contrast too.
    name: "a pair chosen among the pairs, the pointer on it",
    reach: async (page) => {
      await typePhrase(page, "the cat sat on the mat!");
      await page.locator('#pairs .pair[data-pair="3"]').click();
    },
  },
  {name: "a refused phrase", reach: (page) => typePhrase(page, "café")},
  {
    name: "a long phrase on its second page of pairs, a literal pair after the table filled gone to",
    reach: async (page) => {
      await page.getByTestId("phrase").fill(newPairs(600));
      await page.getByLabel("Go to offset").fill("1100");
      await page.getByLabel("Go to offset").press("Enter");
      await page.locator('#pairs .pair[data-pair="550"]:focus').waitFor();
    },
  },
  {
    name: "a carriage return pasted",
    reach: async (page) => {
      await page.context().grantPermissions(["clipboard-read", "clipboard-write"]);
      await page.evaluate(() => navigator.clipboard.writeText("ab\rcd"));
      await page.getByTestId("phrase").focus();
      await page.keyboard.press("Control+V");
      await page.locator("#return-note").waitFor();
    },
  },
  {
    name: "bad hex in the decoder view",
    reach: async (page) => {
      await typePhrase(page, "abab");
      await page.getByTestId("decode-input").fill("61 6g");
    },
  },
  {
    name: "a phrase from a file, its table full",
    reach: async (page) => {
      await page.getByTestId("phrase-file").setInputFiles({name: "pairs.txt", mimeType: "text/plain", buffer: Buffer.from(newPairs(200))});
      await page.locator("#status", {hasText: "Coded pairs.txt."}).waitFor();
    },
  },
];

testNoViolations(states, session);

test("what is read out by itself: the status lines, not the hex of the bytes", async () => {
  const {page} = session();
  await typePhrase(page, "abababab");
  await page.getByRole("button", {name: "Decode these bytes"}).click();
  const live = page
    .getByRole("status", {includeHidden: true})
    .or(page.getByRole("alert", {includeHidden: true}))
    .or(page.getByRole("log", {includeHidden: true}))
    .or(page.locator('[aria-live]:not([aria-live="off"])'));
  const inLive = await live.evaluateAll((regions) =>
    ["compressed-hex", "decoded-hex"].filter((id) => regions.some((r) => r.contains(document.querySelector(`[data-testid="${id}"]`)))));
  assert.deepEqual(inLive, []);
  // The page's status line is one, drawn while empty (one that appears
  // with its words may go unread), read when the reader is idle.
  assert.equal(await page.getByRole("status").and(page.locator("#status")).count(), 1);
  assert.equal(await page.locator("#status").getAttribute("aria-live"), "polite");
});

test("the chosen code is said to be chosen, in every group of codes, and its pair with its space", async () => {
  const {page} = session();
  await typePhrase(page, "the cat sat on the mat");
  assert.equal(await page.getByRole("button", {pressed: true}).count(), 0);
  await page.locator("#line-compressed .chip", {hasText: "83"}).click();
  const pressed = await page.getByRole("button", {pressed: true}).evaluateAll((buttons) =>
    buttons.map((b) => b.closest("[id]").id + " " + b.textContent));
  assert.deepEqual(pressed, ["line-compressed 83", "pairs 6t new 83", "pairs 10t 83", "coder-table 83"]);
  assert.equal(await page.getByRole("button", {pressed: false}).filter({hasText: "80"}).count() > 0, true);
  // The note as it is read: the pair's space is kept, inside its quotes.
  assert.match(await page.locator("#chosen").innerText(), /^83 stands for the pair “t ”, first seen at offset 6 \(pair 3\)/);
});
