// The console's three lines for typed phrases: the labels as the console
// prints them, the compressed bytes (as hex and as chips), the sizes and the
// restored phrase with its pad space, checked against the native program's
// own output where it is given.
"use strict";

const {test} = require("node:test");
const assert = require("node:assert/strict");
const {pagePerTest, typePhrase, text, assertNoProblems, native} = require("./browser.js");
const {consoleWords} = require("../../words/console-words.js");

// Phrases and the bytes they compress to.
const phrases = [
  {name: "Empty", phrase: "", hex: ""},
  {name: "OneCharacterGetsThePad", phrase: "x", hex: "78 20"},
  {name: "ThreeNewPairs", phrase: "hello", hex: "68 65 6c 6c 6f 20"},
  {name: "aaaa", phrase: "aaaa", hex: "61 61 80"},
  {name: "abababab", phrase: "abababab", hex: "61 62 80 80 80"},
  {name: "PairsAreOrdered", phrase: "abba", hex: "61 62 62 61"},
  {name: "PairsNeverOverlap", phrase: "aab", hex: "61 61 62 20"},
  {name: "ThreeCodesInARow", phrase: "abcabcabcabc", hex: "61 62 63 61 62 63 80 81 82"},
  {
    name: "TheCatSatOnTheMat",
    phrase: "the cat sat on the mat",
    hex: "74 68 65 20 63 61 74 20 73 61 83 6f 6e 20 74 68 65 20 6d 61 74",
  },
  {name: "BananaBanana", phrase: "banana banana", hex: "62 61 6e 61 81 20 62 61 6e 83 61 20"},
  {name: "ControlCharacters", phrase: "a\tb\ta\tb\t", hex: "61 09 62 09 80 81"},
];

const session = pagePerTest();

for (const {name, phrase, hex} of phrases) {
  test(`typed phrase ${name}: the three lines, the chips, the hex and the sizes`, async () => {
    const {page, problems} = session();
    await typePhrase(page, phrase);
    const padded = phrase.length % 2 ? phrase + " " : phrase;
    const bytes = hex ? hex.split(" ").map((h) => parseInt(h, 16)) : [];

    assert.equal(await text(page, "compressed-hex"), hex);
    assert.equal(await text(page, "compressed-size"), String(bytes.length));
    assert.equal(await text(page, "restored"), padded);
    assert.equal(await page.getByTestId("error").isVisible(), false);

    // The labels exactly as the console prints them, each followed by its
    // line's text.
    const lines = await page.locator("#console .line:not([hidden])").allTextContents();
    const chipText = bytes.map((b) => (b >= 0x80 ? b.toString(16) : String.fromCharCode(b))).join("");
    assert.deepEqual(lines, [
      consoleWords("prompt") + phrase,
      consoleWords("compressedLabel") + chipText,
      consoleWords("restoredLabel") + padded,
    ]);
    // Every code byte is drawn as a chip with its hex value, and nothing else is.
    const chips = await page.locator("#line-compressed .chip").allTextContents();
    assert.deepEqual(chips, bytes.filter((b) => b >= 0x80).map((b) => b.toString(16)));
    // The pad space is marked where there is one: as the restored line's
    // last character, inside the mark.
    const pads = page.locator('[data-testid="restored"] .pad');
    assert.equal(await pads.count(), padded.length > phrase.length ? 1 : 0);
    if (padded.length > phrase.length) {
      assert.equal(await pads.textContent(), " ");
      assert.ok(await pads.isVisible());
    }

    if (native) {
      const run = native(Buffer.from(phrase + "\n"));
      assert.equal(run.status, 0);
      assert.equal(await text(page, "compressed-hex"), [...run.compressed].map((b) => b.toString(16).padStart(2, "0")).join(" "));
      assert.equal(await text(page, "restored"), run.restored.toString("latin1"));
    }
    assertNoProblems(problems);
  });
}

test("sizes: phrase, padded phrase, compressed bytes and their ratio", async () => {
  const {page} = session();
  await typePhrase(page, "the cat sat on the mat!");
  assert.equal(await page.locator("#phrase-size").textContent(), "23");
  assert.equal(await page.locator("#padded-size").textContent(), "24");
  assert.equal(await page.locator("#pair-count").textContent(), "12");
  assert.equal(await text(page, "compressed-size"), "23");
  assert.match(await page.locator("#ratio").textContent(), /^100\.0 %/);
  await typePhrase(page, "abababab");
  assert.equal(await page.locator("#ratio").textContent(), "62.5 % (5 bytes for 8)");
  await typePhrase(page, "x");
  assert.equal(await page.locator("#ratio").textContent(), "200.0 % (2 bytes for 1)");
});

test("a control character is drawn as its badge alone: a tab takes no more room than any other", async () => {
  const {page} = session();
  await typePhrase(page, "a\tb\x01");
  // In each of the three lines, the tab's badge and the 01's are as wide.
  const widths = await page.locator("#console .ctl").evaluateAll((spans) =>
    spans.map((s) => [s.closest(".line").id || s.closest("[id]").id, s.dataset.hex, Math.round(s.getBoundingClientRect().width)]));
  assert.equal(widths.length, 6);
  for (const line of new Set(widths.map((w) => w[0]))) {
    const [tab, other] = ["09", "01"].map((hex) => widths.find((w) => w[0] === line && w[1] === hex)[2]);
    assert.equal(tab, other, `in ${line} the tab is ${tab} px wide, the 01 ${other} px`);
  }
});

test("what a terminal would show: the line without its code bytes", async () => {
  const {page} = session();
  await typePhrase(page, "the cat sat on the mat");
  assert.match(await page.locator("#terminal-note").textContent(), /“the cat saon the mat”.*1 code byte/);
});

test("the compressed bytes are copied as hex", async () => {
  const {page, context} = session();
  await context.grantPermissions(["clipboard-read", "clipboard-write"]);
  await typePhrase(page, "the cat sat on the mat");
  await page.getByRole("button", {name: "Copy the hex"}).click();
  await page.locator("#action-status", {hasText: "Copied"}).waitFor();
  assert.equal(await page.locator("#action-status").textContent(), "Copied 21 bytes as hex.");
  assert.equal(await page.evaluate(() => navigator.clipboard.readText()), await text(page, "compressed-hex"));
  // The words go once the bytes they speak of do.
  await page.getByTestId("phrase").press("End");
  await page.getByTestId("phrase").press("!");
  assert.equal(await page.locator("#action-status").textContent(), "");
  await page.getByRole("button", {name: "Copy the hex"}).click();
  await page.locator("#action-status", {hasText: "Copied"}).waitFor();
  assert.equal(await page.locator("#action-status").textContent(), "Copied 23 bytes as hex.");
});
