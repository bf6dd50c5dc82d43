// Where a person looks after acting: a message in view and tied to what it
// is about, for the tests of refusals and failures.
"use strict";

const assert = require("node:assert/strict");

// `message` (a locator of the page's one data-testid="error") is within the
// viewport, whole, and `input` is marked invalid and described by it.
async function assertBesideInView(page, message, input) {
  assert.equal(await message.count(), 1, "one message at a time");
  const box = await message.boundingBox();
  const {width, height} = page.viewportSize();
  assert.ok(box && box.y >= 0 && box.y + box.height <= height + 1 && box.x >= 0 && box.x + box.width <= width + 1,
    `the message at ${JSON.stringify(box)} is within ${width} x ${height}`);
  const id = await message.getAttribute("id");
  assert.equal(await input.getAttribute("aria-invalid"), "true");
  assert.ok((await input.getAttribute("aria-describedby") || "").split(/\s+/).includes(id),
    `the input is described by #${id}`);
}

module.exports = {assertBesideInView};
