// Every box that scrolls a result, in the state where it scrolls: reached
// by keyboard and named, so that axe-core finds no violation at a phone's
// width and a desktop's, and the decoder's progress while it works.
"use strict";

const assert = require("node:assert/strict");
const {pagePerTest, newPairs} = require("./browser.js");
const {testNoViolations} = require("./axe.js");

const session = pagePerTest();

// The state is the one asked for: the box holds more than it shows.
async function assertScrolls(page, testId) {
  assert.ok(await page.getByTestId(testId).evaluate((box) => box.scrollHeight > box.clientHeight), `${testId} scrolls`);
}

const states = [
  {
    // Boxes that scroll must be reached by keyboard and named.
    name: "the decoder's result after Decode these bytes on a file, its hex scrolling",
    reach: async (page) => {
      const phrase = Buffer.from("the quick brown fox jumps over the lazy dog ".repeat(500));
      await page.getByTestId("phrase-file").setInputFiles({name: "fox.txt", mimeType: "text/plain", buffer: phrase});
      await page.locator("#status", {hasText: "Coded fox.txt."}).waitFor();
      await page.getByRole("button", {name: "Decode these bytes"}).click();
      await page.locator("#decode-out-size", {hasText: phrase.length.toLocaleString("en")}).waitFor();
      await assertScrolls(page, "decoded-hex");
    },
  },
  {
    name: "the compressed hex of a long phrase, scrolling",
    reach: async (page) => {
      await page.getByTestId("phrase").fill(newPairs(3000));
      await assertScrolls(page, "compressed-hex");
    },
  },
];

testNoViolations(states, session);
