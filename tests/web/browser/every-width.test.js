// The page at the widths a person brings, from a small phone to a desktop
// window: nothing wider than the window, each table inside its card, and a
// message broken between its words, in the states where each once broke.
"use strict";

const {test} = require("node:test");
const assert = require("node:assert/strict");
const {pagePerTest, typePhrase, newPairs} = require("./browser.js");

const widths = [320, 390, 1280];

const states = [
  // The note on what a terminal shows quotes the literal pairs: 200
  // characters without a space, then a code.
  {name: "a phrase without spaces", reach: (page) => page.getByTestId("phrase").fill(newPairs(100) + newPairs(1))},
  {name: "a refused phrase", reach: (page) => typePhrase(page, "café")},
  {name: "a full table", reach: (page) => page.getByTestId("phrase").fill(newPairs(130) + newPairs(1))},
  {name: "a decoding of bytes without spaces", reach: (page) => page.getByTestId("decode-input").fill("61626380".repeat(64))},
];

// What a person would see stick out: the page's width past the window, each
// table past the card it sits in, and each word of a message cut across two
// lines (found from where each character is drawn).
function overflows(page) {
  return page.evaluate(() => {
    const found = [];
    const root = document.documentElement;
    if (root.scrollWidth > root.clientWidth) {
      found.push(`the page is ${root.scrollWidth} px wide in ${root.clientWidth} px`);
    }
    for (const box of document.querySelectorAll(".table-box, .scroll")) {
      const card = box.closest("section").getBoundingClientRect();
      const right = box.getBoundingClientRect().right;
      if (right > card.right + 0.5) {
        found.push(`${box.className} in #${box.closest("section").id} sticks out by ${Math.round(right - card.right)} px`);
      }
    }
    for (const message of document.querySelectorAll('[data-testid="error"]:not([hidden])')) {
      const text = message.firstChild;
      const range = document.createRange();
      let top = null;
      for (let i = 0; i < text.length; i++) {
        range.setStart(text, i);
        range.setEnd(text, i + 1);
        const rect = range.getClientRects()[0];
        if (!rect) {
          continue;
        }
        if (top !== null && rect.top > top + 1 && text.data[i] !== " " && text.data[i - 1] !== " ") {
          found.push(`the message breaks inside a word at “${text.data.slice(Math.max(0, i - 4), i)} / ${text.data.slice(i, i + 4)}”`);
        }
        top = rect.top;
      }
    }
    return found;
  });
}

const session = pagePerTest();

for (const width of widths) {
  for (const {name, reach} of states) {
    test(`${name} at ${width} px: nothing wider than the window, no table out of its card, no word broken`, async () => {
      const {page} = session();
      await page.setViewportSize({width, height: 800});
      await reach(page);
      assert.deepEqual(await overflows(page), []);
    });
  }
}
