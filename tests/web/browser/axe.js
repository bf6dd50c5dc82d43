// axe-core's check of the page as it stands, in the same browser: each
// violation in words, with where it is.
"use strict";

const AxeBuilder = require("@axe-core/playwright").default;

async function violations(page) {
  const results = await new AxeBuilder({page}).analyze();
  return results.violations.map(
    (v) => `${v.id} (${v.impact}): ${v.help} at ${v.nodes.map((n) => n.target.join(" ")).slice(0, 5).join(", ")}`);
}

module.exports = {violations};
