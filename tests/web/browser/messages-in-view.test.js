// A refusal or a failure where a person looks right after acting, on a small
// phone and a larger one: beside the input that caused it, within the
// viewport, the page's one message, and tied to that input for a screen
// reader. One input of each kind: the phrase box, the file input, the
// decoder's box and the decoder's file.
"use strict";

const {test, before, after} = require("node:test");
const assert = require("node:assert/strict");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const {browserPerFile, openPage, typePhrase} = require("./browser.js");
const {assertBesideInView} = require("./in-view.js");
const {consoleWords} = require("../../words/console-words.js");

const refusal = (byte, position) => consoleWords("prefix") + consoleWords("cannotCodeByte", {byte, position});
const readError = consoleWords("prefix") + consoleWords("readError", {reason: ""});

const browser = browserPerFile();
let dir;
before(async () => {
  dir = fs.mkdtempSync(path.join(os.tmpdir(), "paircode-messages-"));
});
after(async () => {
  fs.rmSync(dir, {recursive: true, force: true});
});

// Makes the next change of `testId`'s file input be of a file that changed
// on disk after it was chosen, which the browser refuses to read.
async function chooseAFileThatChanges(page, testId, name) {
  const file = path.join(dir, name);
  fs.writeFileSync(file, "abcd");
  await page.evaluate((id) => {
    const input = document.querySelector(`[data-testid="${id}"]`);
    input.addEventListener("change", (event) => event.stopImmediatePropagation(), {capture: true, once: true});
  }, testId);
  const input = page.getByTestId(testId);
  await input.setInputFiles(file);
  // Chromium takes the file's size and time when the page first asks.
  assert.equal(await input.evaluate((node) => node.files[0].size), 4);
  fs.writeFileSync(file, "changed since");
  await input.dispatchEvent("change");
}

// What a person does, the input it is about, and the words that say why.
const actions = [
  {
    name: "APhraseTypedWithAnAccent",
    input: "phrase",
    act: (page) => typePhrase(page, "naïve"),
    words: (text) => assert.equal(text, refusal("c3", 3)),
  },
  {
    name: "AFileWithAnAccent",
    input: "phrase-file",
    act: (page) => page.getByTestId("phrase-file").setInputFiles({name: "accent.txt", mimeType: "text/plain", buffer: Buffer.from("café au lait")}),
    words: (text) => assert.equal(text, refusal("c3", 4)),
  },
  {
    name: "AFileThatCannotBeRead",
    input: "phrase-file",
    act: (page) => chooseAFileThatChanges(page, "phrase-file", "phrase.txt"),
    words: (text) => assert.ok(text.startsWith(readError), text),
  },
  {
    name: "HexThatIsNotHexInTheDecoder",
    input: "decode-input",
    act: (page) => page.getByTestId("decode-input").fill("61 6g"),
    words: (text) => assert.equal(text, "“g” at character 5 is not a hex digit."),
  },
  {
    name: "ADecoderFileThatCannotBeRead",
    input: "decode-file",
    act: (page) => chooseAFileThatChanges(page, "decode-file", "bytes.paircode"),
    words: (text) => assert.ok(text.startsWith(readError), text),
  },
];

for (const viewport of [{width: 320, height: 640}, {width: 390, height: 844}]) {
  for (const {name, input, act, words} of actions) {
    test(`${name} at ${viewport.width} x ${viewport.height}: its message beside its input, in view, tied to it`, async () => {
      const {page, context} = await openPage(browser(), {viewport});
      try {
        await typePhrase(page, "abab");
        await act(page);
        const message = page.getByTestId("error");
        await message.waitFor({timeout: 30000});
        words(await message.textContent());
        await assertBesideInView(page, message, page.getByTestId(input));
        // Right after the input: nothing but the input's own notes between.
        assert.ok(await message.evaluate((node, id) => {
          const target = document.querySelector(`[data-testid="${id}"]`);
          return node.parentElement.contains(target) || node.previousElementSibling.contains(target);
        }, input), "the message follows its input");
      } finally {
        await context.close();
      }
    });
  }
}

test("a new message replaces the one before, and mending the input takes its message away", async () => {
  const {page, context} = await openPage(browser());
  try {
    await typePhrase(page, "café");
    await page.getByTestId("decode-input").fill("6");
    const message = page.getByTestId("error");
    assert.match(await message.textContent(), /odd number of digits/);
    assert.equal(await page.getByTestId("phrase").getAttribute("aria-invalid"), null);
    await page.getByTestId("decode-input").fill("61");
    assert.equal(await message.count(), 0);
    assert.equal(await page.getByTestId("decode-input").getAttribute("aria-invalid"), null);
  } finally {
    await context.close();
  }
});
