// How long a key takes on the page, from its keydown to the end of the frame
// that shows what it changed (the page's clock: the key's handlers, the
// coding, style, layout and paint, up to a task after that frame):
//
//   phrase   a key typed at the end of a phrase of --chars characters of
//            English, the median (and the rest) over --keys keys;
//   decoder  the decoder view given the hex of --decode-mib MiB of random
//            bytes at once (from the box's input event to the frame that
//            shows the sizes, the result's head and the first window of
//            steps), then a key after it that changes the bytes; and the
//            same key in a bare textarea of the same page holding the same
//            text, with no listener: the browser's own part of that key,
//            so that the page's part is the rest.
//
// Runs the built page from disk in Debian's chromium, as the browser tests do.
//
//   node bench/page-key-time.js [--web-dir=build-web/web] [--chars=4000] [--keys=20]
//        [--decode-mib=1] [--after-keys=5] [--rounds=3]
"use strict";

const crypto = require("node:crypto");

const args = require("./page-args.js")();
const {launch, openPage, hex} = require("../tests/web/browser/browser.js");

const chars = Number(args.chars || 4000);
const keys = Number(args.keys || 20);
const decodeMiB = Number(args["decode-mib"] || 1);
const rounds = Number(args.rounds || 3);
const afterKeys = Number(args["after-keys"] || 5);

const kWords = ("the of and to in is was that for on with as by at from his her it an be this which or are " +
  "quick brown fox jumps over lazy dog pack my box with five dozen liquor jugs").split(" ");

function english(length) {
  let text = "";
  let seed = 12345;
  while (text.length < length) {
    seed = (seed * 1103515245 + 12345) >>> 0;
    text += kWords[(seed >>> 16) % kWords.length] + " ";
  }
  return text.slice(0, length);
}

// Marks, on the page's clock, the time from each keydown on `selector` to the
// end of the frame after its input event.
async function watchKeys(page, selector) {
  await page.evaluate((sel) => {
    const box = document.querySelector(sel);
    window.__times = [];
    window.__started = null;
    window.__frameAfter = (started) => {
      requestAnimationFrame(() => {
        setTimeout(() => window.__times.push(performance.now() - started), 0);
      });
    };
    box.addEventListener("keydown", () => {
      window.__started = performance.now();
    }, {capture: true});
    box.addEventListener("input", () => {
      if (window.__started !== null) {
        window.__frameAfter(window.__started);
        window.__started = null;
      }
    });
  }, selector);
}

// The time from window.__t0 to the end of the frame after the decoder's sizes
// show `inSize`: a result that the worker answers, drawn when it comes.
async function frameWhenDecoded(page, inSize) {
  return page.evaluate(
    (size) =>
      new Promise((resolve) => {
        const sizeNode = document.getElementById("decode-in-size");
        function check() {
          if (sizeNode.textContent === size.toLocaleString("en")) {
            requestAnimationFrame(() => setTimeout(() => resolve(performance.now() - window.__t0), 0));
          } else {
            setTimeout(check, 1);
          }
        }
        check();
      }),
    inSize,
  );
}

function stats(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const at = (q) => sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))].toFixed(1);
  return `median ${at(0.5)} ms (min ${at(0)}, 95th ${at(0.95)}, max ${at(1)})`;
}

(async () => {
  const browser = await launch();
  try {
    for (let round = 1; round <= rounds; ++round) {
      const {context, page} = await openPage(browser);
      const box = page.getByTestId("phrase");
      await box.fill(english(chars));
      await box.press("End");
      await watchKeys(page, '[data-testid="phrase"]');
      for (let k = 0; k < keys; ++k) {
        await box.press(k % 2 ? "e" : "t");
        await page.waitForFunction((n) => window.__times.length >= n, k + 1);
      }
      const typed = await page.evaluate(() => window.__times);

      const bytes = crypto.randomBytes(decodeMiB << 20);
      const decodeBox = page.getByTestId("decode-input");
      // The hex at once, as a paste would put it in.
      await decodeBox.evaluate((node, value) => {
        node.value = value;
        window.__t0 = performance.now();
        node.dispatchEvent(new Event("input"));
      }, hex(bytes));
      const decodeMs = await frameWhenDecoded(page, bytes.length);
      // Then, --after-keys times each, in turn: " 8" after the hex, unseen
      // (no input event), an odd group that one key ("0") makes one byte
      // more; and the same key in a bare textarea holding the same text.
      await page.evaluate((value) => {
        const bare = document.createElement("textarea");
        bare.id = "bare";
        bare.value = value;
        document.body.appendChild(bare);
      }, hex(bytes) + " 8");
      const bare = page.locator("#bare");
      const pageKeys = [];
      const bareKeys = [];
      for (let k = 0; k < afterKeys; ++k) {
        if (k > 0) {
          await decodeBox.evaluate((node, value) => {
            node.value = value;
            node.dispatchEvent(new Event("input"));
          }, hex(bytes));
          await frameWhenDecoded(page, bytes.length);
        }
        await decodeBox.evaluate((node, value) => {
          node.value = value;
        }, hex(bytes) + " 8");
        await decodeBox.focus();
        await decodeBox.press("End");
        await page.evaluate(() => {
          document.querySelector('[data-testid="decode-input"]').addEventListener("keydown", () => {
            window.__t0 = performance.now();
          }, {capture: true, once: true});
        });
        await decodeBox.press("0");
        pageKeys.push(await frameWhenDecoded(page, bytes.length + 1));

        await bare.evaluate((node, value) => {
          node.value = value;
        }, hex(bytes) + " 8");
        await bare.focus();
        await bare.press("End");
        await watchKeys(page, "#bare");
        await bare.press("0");
        await page.waitForFunction(() => window.__times.length >= 1);
        bareKeys.push(await page.evaluate(() => window.__times[0]));
      }
      const med = (values) => [...values].sort((x, y) => x - y)[Math.floor(values.length / 2)];
      console.log(`round ${round}: key at ${chars} characters ${stats(typed)}; ` +
        `decoder on ${decodeMiB} MiB of random bytes as hex ${decodeMs.toFixed(0)} ms; a key after it ${stats(pageKeys)}, ` +
        `in a bare textarea ${stats(bareKeys)}: the page's own part ${(med(pageKeys) - med(bareKeys)).toFixed(0)} ms (medians)`);
      await context.close();
    }
  } finally {
    await browser.close();
  }
})().catch((error) => {
  console.error(`page-key-time: ${error.message}`);
  process.exit(1);
});
