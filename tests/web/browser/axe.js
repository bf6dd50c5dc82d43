// axe-core's check of the page as it stands, in the same browser: each
// violation in words, with where it is.
"use strict";

const AxeBuilder = require("@axe-core/playwright").default;

async function violations(page) {
  const results = await new AxeBuilder({page}).analyze();
  return results.violations.map(
    (v) => `${v.id} (${v.impact}): ${v.help} at ${v.nodes.map((n) => n.target.join(" ")).slice(0, 5).join(", ")}`);
}

// A test for each of `states` ({name, reach(page)}) at a phone's width and a
// desktop's: the state reached on the running test's page (`session`, as
// pagePerTest gives it), then no violation at all.
function testNoViolations(states, session) {
  const {test} = require("node:test");
  const assert = require("node:assert/strict");
  for (const width of [320, 390, 1280]) {
    for (const {name, reach} of states) {
      test(`no accessibility violation at ${width} px: ${name}`, async () => {
        const {page} = session();
        await page.setViewportSize({width, height: 800});
        await reach(page);
        assert.deepEqual(await violations(page), []);
      });
    }
  }
}

module.exports = {violations, testNoViolations};
