// The decoder view: bytes typed in hex, what the decoder does with each, and
// the result; byte strings that the coder never writes; hex that is not hex;
// and the compressed bytes handed over in one step.
"use strict";

const {test} = require("node:test");
const assert = require("node:assert/strict");
const {pagePerTest, typePhrase, text, assertNoProblems} = require("./browser.js");

// Byte strings, the bytes they decode to, and what happens at each byte.
const byteStrings = [
  {name: "UnknownCodeAlone", hex: "80", out: "", steps: ["skipped"], end: false},
  {name: "UnknownCodeLeavesThePairOpen", hex: "61 80 62", out: "61 62", steps: ["opens", "skipped; the pair (“a” stays open", "closes the pair (“a”, “b”), which gets code 80"], end: false},
  {
    name: "CodesCloseOpenPairsWithoutACode",
    hex: "61 62 63 80 64 80",
    out: "61 62 63 61 62 64 61 62",
    steps: ["opens", "gets code 80", "opens", "writes “a” “b”; the pair opened by “c” is closed without a code", "opens", "writes “a” “b”; the pair opened by “d” is closed without a code"],
    end: false,
  },
  {name: "OpenPairAtTheEndIsDropped", hex: "61 62 63", out: "61 62 63", steps: ["opens", "gets code 80", "opens"], end: true},
  {name: "RepeatedLiteralPairGetsANewCode", hex: "61 62 61 62 81", out: "61 62 61 62 61 62", steps: ["opens", "gets code 80", "opens", "gets code 81", "writes “a” “b”"], end: false},
  {name: "UpperCaseWithoutSpaces", hex: "6162638064 80", out: "61 62 63 61 62 64 61 62", steps: null, end: false},
  {name: "Empty", hex: "", out: "", steps: [], end: false},
];

const session = pagePerTest();

for (const {name, hex, out, steps, end} of byteStrings) {
  test(`decoder view ${name}: each byte's step and the result`, async () => {
    const {page, problems} = session();
    await page.getByTestId("decode-input").fill(name === "UpperCaseWithoutSpaces" ? hex.toUpperCase() : hex);
    assert.equal(await text(page, "decoded-hex"), out);
    const rows = await page.locator("#decode-steps tr").evaluateAll((trs) => trs.map((tr) => tr.cells[2].textContent));
    const byteCount = hex.replace(/\s/g, "").length / 2;
    assert.equal(rows.length, byteCount + (end ? 1 : 0));
    (steps || []).forEach((words, i) => assert.ok(rows[i].includes(words), `byte ${i}: “${rows[i]}” says “${words}”`));
    if (end) {
      assert.match(rows[rows.length - 1], /the pair opened by “c” is dropped/);
    }
    assert.equal(await page.locator("#decode-error").isVisible(), false);
    assertNoProblems(problems);
  });
}

// Text that is no hex, and where the message says it goes wrong.
const badHex = [
  {name: "NotAHexDigit", text: "61 6g 62", message: "“g” at character 5 is not a hex digit."},
  {name: "OddNumberOfDigits", text: "61 626 80", message: "The group “626” at character 4 has an odd number of digits (3): a byte is two hex digits."},
  {name: "LoneDigitAtTheEnd", text: "616263 8", message: "The group “8” at character 8 has an odd number of digits (1): a byte is two hex digits."},
];

for (const {name, text: typed, message} of badHex) {
  test(`decoder view refuses ${name}, says where, and keeps what was typed`, async () => {
    const {page} = session();
    const box = page.getByTestId("decode-input");
    await box.fill("61 62");
    await box.fill(typed);
    const error = page.locator("#decode-error");
    assert.ok(await error.isVisible());
    assert.equal(await error.textContent(), message);
    assert.equal(await box.inputValue(), typed);
    assert.equal(await box.getAttribute("aria-invalid"), "true");
    assert.equal(await text(page, "decoded-hex"), "");
    assert.equal(await page.getByTestId("decoded-hex").isVisible(), false);
    // Mended, it decodes again and the message goes.
    await box.fill("61 62");
    assert.equal(await error.isVisible(), false);
    assert.equal(await text(page, "decoded-hex"), "61 62");
  });
}

test("the compressed bytes are handed to the decoder view in one step", async () => {
  const {page, problems} = session();
  await typePhrase(page, "banana banana");
  await page.getByRole("button", {name: "Decode these bytes"}).click();
  assert.equal(await page.getByTestId("decode-input").inputValue(), "62 61 6e 61 81 20 62 61 6e 83 61 20");
  const restored = Buffer.from("banana banana ").toString("hex").match(/../g).join(" ");
  assert.equal(await text(page, "decoded-hex"), restored);
  assert.equal(await page.locator("#decoded-text").textContent(), "banana banana ");
  assert.ok(await page.getByTestId("decode-input").evaluate((box) => box === document.activeElement));
  assertNoProblems(problems);
});

// The page's own coder under node, for what the decoder gives on large inputs.
const {webDir, hex} = require("./browser.js");
const PaircodeCoder = require(require("node:path").join(webDir, "paircode-coder.js"));

function randomBytes(size, seed) {
  const out = new Uint8Array(size);
  let state = seed >>> 0;
  for (let i = 0; i < size; ++i) {
    state = (Math.imul(state, 1664525) + 1013904223) >>> 0;
    out[i] = state >>> 24;
  }
  return out;
}

async function stepOffsets(page) {
  return page.locator("#decode-steps tr").evaluateAll((trs) => trs.map((tr) => tr.cells[0].textContent));
}

test("the hex of 1 MiB of random bytes: its sizes and table in full, its result and steps a window at a time", async () => {
  const {page, problems} = session();
  const input = randomBytes(1 << 20, 7);
  const coder = await PaircodeCoder.load();
  const d = coder.decode(input);
  try {
    const shown = await page.evaluate(() => PaircodePage.decoder.shown);
    const stride = shown.steps;
    await page.getByTestId("decode-input").fill(hex(input));
    await page.locator("#decode-in-size", {hasText: input.length.toLocaleString("en")}).waitFor({timeout: 60000});
    assert.equal(await page.locator("#decode-out-size").textContent(), d.outputSize.toLocaleString("en"));
    assert.equal(await text(page, "decoded-hex"), hex(d.restored(0, shown.hex)));
    assert.equal(await page.locator("#decode-table tr").count(), d.table().length);
    let offsets = await stepOffsets(page);
    assert.equal(offsets.length, stride);
    assert.equal(offsets[0], "0");
    await page.getByRole("button", {name: "Later steps"}).click();
    await page.locator("#decode-steps tr").first().filter({hasText: String(stride)}).waitFor();
    offsets = await stepOffsets(page);
    assert.deepEqual([offsets[0], offsets[offsets.length - 1]], [String(stride), String(2 * stride - 1)]);
    // With the result those steps write.
    const [first, next] = d.steps(stride, stride + 1).filter((_, i) => i === 0 || i === stride).map((s) => s.out);
    assert.equal(await page.locator("#decode-window-out").textContent(),
      `These steps write bytes ${first.toLocaleString("en")} to ${(next - 1).toLocaleString("en")} of the result: ${hex(d.restored(first, next))}`);
    // A key after it decodes the whole again.
    await page.getByTestId("decode-input").press("End");
    await page.getByTestId("decode-input").pressSequentially(" 80");
    await page.locator("#decode-in-size", {hasText: (input.length + 1).toLocaleString("en")}).waitFor({timeout: 60000});
  } finally {
    d.free();
  }
  assertNoProblems(problems);
});

test("a saved compressed file decodes on the page, and a file's bytes are handed over as a file", async () => {
  const {page, problems} = session();
  // Longer than the hex shown, so that the hex alone could not restore it.
  const words = "the quick brown fox jumps over the lazy dog and then some ";
  const phrase = Buffer.from(words.repeat(Math.ceil(300000 / words.length)).slice(0, 300001));
  await page.getByTestId("phrase-file").setInputFiles({name: "fox.txt", mimeType: "text/plain", buffer: phrase});
  await page.locator("#status", {hasText: "Coded fox.txt."}).waitFor({timeout: 60000});
  const [download] = await Promise.all([page.waitForEvent("download"), page.getByTestId("save").click()]);
  const saved = await download.path();
  const padded = Buffer.concat([phrase, Buffer.from(" ")]);

  async function assertRestored() {
    await page.locator("#decode-out-size", {hasText: padded.length.toLocaleString("en")}).waitFor({timeout: 60000});
    const shown = await page.evaluate(() => PaircodePage.decoder.shown);
    assert.equal(await text(page, "decoded-hex"), hex(padded.subarray(0, shown.hex)));
    assert.equal(await page.locator("#decode-in-size").textContent(), await text(page, "compressed-size"));
  }
  const fs = require("node:fs");
  await page.getByTestId("decode-file").setInputFiles({name: "fox.txt.paircode", mimeType: "application/octet-stream", buffer: fs.readFileSync(saved)});
  await assertRestored();
  assert.match(await page.locator("#decode-source").textContent(), /^Decoding the [\d,]+ bytes of fox\.txt\.paircode/);

  // Typed hex, then the shown file's bytes handed over in one step.
  await page.getByTestId("decode-input").fill("61 62");
  await page.locator("#decode-out-size").filter({hasText: /^2$/}).waitFor();
  await page.getByRole("button", {name: "Decode these bytes"}).click();
  await assertRestored();
  assert.equal(await page.getByTestId("decode-input").inputValue(), "");
  assertNoProblems(problems);
});

test("a compressed file large enough for the worker: its progress and Cancel, the result before marked while it works", async () => {
  const {page, problems} = session();
  await page.getByTestId("decode-input").fill("61 62 61 62 81");
  const input = randomBytes(3 << 20, 11);
  // The worker's first request held back, so that Cancel comes while it works.
  await page.evaluate(() => {
    const post = Worker.prototype.postMessage;
    Worker.prototype.postMessage = function (message, transfer) {
      Worker.prototype.postMessage = post;
      setTimeout(() => post.call(this, message, transfer), 2000);
    };
  });
  const file = {name: "random.paircode", mimeType: "application/octet-stream", buffer: Buffer.from(input)};
  await page.getByTestId("decode-file").setInputFiles(file);
  const progress = page.locator("#decode-progress");
  await progress.waitFor();
  assert.equal(await page.locator("#decode-progress-label").textContent(), `Decoding random.paircode (${input.length.toLocaleString("en")} bytes)`);
  assert.match(await page.locator("#decode-progress-phase").textContent(), /^Step 1 of 2: reading \d+ %$/);
  // The result before is not taken for this one's.
  assert.equal(await page.locator("#decode-result").getAttribute("aria-busy"), "true");
  assert.ok(await page.locator("#decode-result").evaluate((node) => Number(getComputedStyle(node).opacity) < 1));
  assert.equal(await page.getByRole("button", {name: "Copy the result as hex"}).isDisabled(), true);
  await progress.getByRole("button", {name: "Cancel"}).click();
  assert.equal(await progress.isVisible(), false);
  assert.equal(await page.locator("#decode-time").textContent(),
    `Cancelled: the ${input.length.toLocaleString("en")} bytes of random.paircode were not decoded.`);
  assert.equal(await text(page, "decoded-hex"), "");
  assert.equal(await page.locator("#decode-result").getAttribute("aria-busy"), null);
  await page.waitForTimeout(2500);
  assert.equal(await text(page, "decoded-hex"), "", "the cancelled decoding never shows");

  // Chosen again, it decodes to the end, and says how long it took.
  await page.getByTestId("decode-file").setInputFiles(file);
  await page.locator("#decode-in-size", {hasText: input.length.toLocaleString("en")}).waitFor({timeout: 60000});
  assert.equal(await progress.isVisible(), false);
  assert.match(await page.locator("#decode-time").textContent(), new RegExp(`^Decoded ${input.length.toLocaleString("en")} bytes in [\\d.]+ m?s\\.$`));
  assertNoProblems(problems);
});

test("the decoder's result is copied as hex and saved as its bytes", async () => {
  const {page, context, problems} = session();
  await context.grantPermissions(["clipboard-read", "clipboard-write"]);
  await page.getByTestId("decode-input").fill("61 62 61 62 81");
  await page.getByRole("button", {name: "Copy the result as hex"}).click();
  await page.locator("#result-status", {hasText: "Copied"}).waitFor();
  assert.equal(await page.locator("#result-status").textContent(), "Copied 6 bytes as hex.");
  assert.equal(await page.evaluate(() => navigator.clipboard.readText()), "61 62 61 62 61 62");
  const [download] = await Promise.all([page.waitForEvent("download"), page.getByRole("button", {name: "Save the result as a file"}).click()]);
  assert.equal(download.suggestedFilename(), "restored.bin");
  assert.deepEqual(require("node:fs").readFileSync(await download.path()), Buffer.from("ababab"));
  assert.equal(await page.locator("#result-status").textContent(), "Saved 6 bytes as restored.bin.");
  assertNoProblems(problems);
});

test("after Decode these bytes, a link leads back to the phrase", async () => {
  const {page, problems} = session();
  await page.setViewportSize({width: 390, height: 844});
  await typePhrase(page, "banana banana");
  await page.getByRole("button", {name: "Decode these bytes"}).click();
  const back = page.getByRole("link", {name: "Back to the phrase"});
  assert.ok(await back.isVisible());
  assert.equal(await page.getByTestId("phrase").evaluate((box) => box.getBoundingClientRect().bottom < 0), true, "the phrase is out of view");
  await back.click();
  assert.ok(await page.getByTestId("phrase").evaluate((box) => box === document.activeElement));
  const box = await page.getByTestId("phrase").boundingBox();
  assert.ok(box.y >= 0 && box.y + box.height <= 844, "the phrase box is in view");
  // Hex typed in the decoder is no longer the phrase's: the link goes.
  await page.getByTestId("decode-input").fill("61 62");
  assert.equal(await back.isVisible(), false);
  assertNoProblems(problems);
});
