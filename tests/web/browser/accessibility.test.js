// axe-core's check of the page in chromium, in the states a person meets:
// a coded phrase with a code chosen, a refusal, bad hex in the decoder view
// and a phrase from a file. No serious or critical violation may remain.
"use strict";

const {test} = require("node:test");
const assert = require("node:assert/strict");
const AxeBuilder = require("@axe-core/playwright").default;
const {pagePerTest, typePhrase} = require("./browser.js");

const session = pagePerTest();

async function seriousViolations(page) {
  const results = await new AxeBuilder({page}).analyze();
  return results.violations
    .filter((v) => v.impact === "serious" || v.impact === "critical")
    .map((v) => `${v.id} (${v.impact}): ${v.help} at ${v.nodes.map((n) => n.target.join(" ")).slice(0, 5).join(", ")}`);
}

const states = [
  {
    name: "a coded phrase with a code chosen",
    reach: async (page) => {
      await typePhrase(page, "the cat sat on the mat!");
      await page.locator("#line-compressed .chip").first().click();
    },
  },
  {name: "a refused phrase", reach: (page) => typePhrase(page, "café")},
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
      let phrase = "";
      for (let i = 0; i < 200; i++) {
        phrase += String.fromCharCode(0x21 + (i % 90), 0x21 + Math.floor(i / 90));
      }
      await page.getByTestId("phrase-file").setInputFiles({name: "pairs.txt", mimeType: "text/plain", buffer: Buffer.from(phrase)});
      await page.locator("#status", {hasText: "Coded pairs.txt."}).waitFor();
    },
  },
];

for (const {name, reach} of states) {
  test(`no serious or critical accessibility violation: ${name}`, async () => {
    const {page} = session();
    await reach(page);
    assert.deepEqual(await seriousViolations(page), []);
  });
}
