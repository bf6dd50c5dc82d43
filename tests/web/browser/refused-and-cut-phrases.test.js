// What the console would refuse or cut: a byte it cannot code, named in the
// console's own words and marked in the phrase; and a pasted phrase cut at its
// first line feed, as the console reads one line.
"use strict";

const {test} = require("node:test");
const assert = require("node:assert/strict");
const {pagePerTest, typePhrase, text, assertNoProblems, native} = require("./browser.js");
const {consoleWords} = require("../../words/console-words.js");

const refusal = (byte, position) => consoleWords("prefix") + consoleWords("cannotCodeByte", {byte, position});

// Phrases with a byte of 0x80 or above, the message, and the character marked.
const refused = [
  {name: "AccentedLetter", phrase: "café", message: refusal("c3", 4), marked: "é"},
  {name: "FirstOfSeveral", phrase: "naïve façade", message: refusal("c3", 3), marked: "ï"},
  {name: "FourByteCharacterFirst", phrase: "😀 ok", message: refusal("f0", 1), marked: "😀"},
];

const session = pagePerTest();

for (const {name, phrase, message, marked} of refused) {
  test(`refused phrase ${name}: the console's words and the byte marked`, async () => {
    const {page, problems} = session();
    await typePhrase(page, "abab");
    await typePhrase(page, phrase);
    const error = page.getByTestId("error");
    assert.ok(await error.isVisible());
    assert.equal(await error.textContent(), message);
    assert.equal(await page.locator("#line-phrase mark").textContent(), marked);
    assert.equal(await page.locator("#line-phrase").textContent(), phrase);
    // Nothing coded is left standing from the phrase before.
    assert.equal(await text(page, "compressed-hex"), "");
    assert.equal(await page.getByTestId("table-row").count(), 0);
    assert.equal(await page.getByTestId("restored").isVisible(), false);
    assert.equal(await page.getByTestId("phrase").getAttribute("aria-invalid"), "true");
    if (native) {
      const run = native(Buffer.from(phrase + "\n"));
      assert.equal(run.status, 1);
      assert.equal(run.stderr, (await error.textContent()) + "\n");
    }
    // Mended, it codes again.
    await typePhrase(page, "abab");
    assert.equal(await error.isVisible(), false);
    assert.equal(await text(page, "compressed-hex"), "61 62 80");
    assertNoProblems(problems);
  });
}

// Text and the line that the console reads from it: pasted into the phrase
// box and in a file, byte for byte. A carriage return is kept, as the console
// keeps it, except the one right before the line feed.
const lines = [
  {name: "SecondLineIsNotRead", text: "abab\ncdcd", line: "abab", note: /line feed at offset 4; the 4 bytes after it are not coded/},
  {name: "EmptyFirstLine", text: "\nabc", line: "", note: /line feed at offset 0; the 3 bytes after it/},
  {name: "OneByteAfter", text: "abab\nc", line: "abab", note: /line feed at offset 4; the 1 byte after it is not coded/},
  {name: "LineFeedEndsTheText", text: "abab\n", line: "abab", note: /line feed at offset 4; nothing follows it/},
  {name: "NoLineFeed", text: "abc", line: "abc", note: null},
  {name: "CarriageReturnBeforeTheLineFeedIsDropped", text: "abc\r\nxyz\n", line: "abc", note: /offset 4 \(the carriage return before it is dropped too\); the 4 bytes/},
  {name: "CarriageReturnElsewhereIsKept", text: "ab\rcd", line: "ab\rcd", note: null},
];

async function checkLine(page, typed, line, note) {
  const padded = line.length % 2 ? line + " " : line;
  assert.equal(await text(page, "restored"), padded);
  const cut = page.locator("#cut-note");
  if (note) {
    assert.ok(await cut.isVisible());
    assert.match(await cut.textContent(), note);
  } else {
    assert.equal(await cut.isVisible(), false);
  }
  if (native) {
    const run = native(Buffer.from(typed));
    assert.equal(await text(page, "restored"), run.restored.toString("latin1"));
    assert.equal(await text(page, "compressed-size"), run.compressed.length.toLocaleString("en"));
  }
}

for (const {name, text: typed, line, note} of lines) {
  test(`pasted phrase ${name}: the line that the console reads`, async () => {
    const {page, context, problems} = session();
    await context.grantPermissions(["clipboard-read", "clipboard-write"]);
    await page.evaluate((t) => navigator.clipboard.writeText(t), typed);
    await page.getByTestId("phrase").focus();
    await page.keyboard.press("Control+V");
    await checkLine(page, typed, line, note);
    // The box says how it shows what it cannot hold.
    const returnNote = page.locator("#return-note");
    assert.equal(await returnNote.isVisible(), typed.includes("\r"));
    if (typed.includes("\r")) {
      assert.match(await returnNote.textContent(), /carriage return as ␍/);
    }
    assertNoProblems(problems);
  });
}

for (const {name, text: typed, line, note} of lines) {
  test(`phrase from a file ${name}: the line that the console reads`, async () => {
    const {page, problems} = session();
    const fileName = name + ".txt";
    await page.getByTestId("phrase-file").setInputFiles({name: fileName, mimeType: "text/plain", buffer: Buffer.from(typed)});
    await page.locator("#status", {hasText: `Coded ${fileName}.`}).waitFor();
    await checkLine(page, typed, line, note);
    assertNoProblems(problems);
  });
}

test("a refused file marks its bytes, not the phrase box, which holds another phrase", async () => {
  const {page} = session();
  await typePhrase(page, "abab");
  await page.getByTestId("phrase-file").setInputFiles({name: "accent.txt", mimeType: "text/plain", buffer: Buffer.from("café")});
  await page.locator("#line-phrase mark").waitFor();
  assert.equal(await page.getByTestId("phrase").getAttribute("aria-invalid"), null);
  await typePhrase(page, "café");
  assert.equal(await page.getByTestId("phrase").getAttribute("aria-invalid"), "true");
});

test("a carriage return pasted into the phrase stays through the keys typed around it", async () => {
  const {page, context} = session();
  await context.grantPermissions(["clipboard-read", "clipboard-write"]);
  await page.evaluate(() => navigator.clipboard.writeText("b\rc"));
  const box = page.getByTestId("phrase");
  await box.pressSequentially("ad");
  await box.press("ArrowLeft");
  await box.press("Control+V");
  await box.press("End");
  await box.pressSequentially("ef");
  await box.press("Home");
  await box.press("Delete");
  assert.equal(await box.inputValue(), "b␍cdef");
  assert.equal(await text(page, "restored"), "b\rcdef");
});
