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
    steps: ["opens", "gets code 80", "opens", "writes “a” “b”; the open pair (“c” is closed without a code", "opens", "writes “a” “b”; the open pair (“d” is closed without a code"],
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
      assert.match(rows[rows.length - 1], /the open pair \(“c” is dropped/);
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
