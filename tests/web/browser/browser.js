// What every browser test shares: chromium started off the network, the page
// opened from disk as a person opens it, and a watch on what it requests.
"use strict";

const assert = require("node:assert/strict");
const path = require("node:path");
const {pathToFileURL} = require("node:url");
const {chromium} = require("playwright-core");

const webDir = path.resolve(process.env.PAIRCODE_WEB_DIR || path.join(__dirname, "../../../build-web/web"));
const pageUrl = pathToFileURL(path.join(webDir, "index.html")).href;

// Flags that keep chromium's own services (updates, sync, safe browsing lists,
// first-run pages) from reaching out while it is tested.
const offlineFlags = [
  "--disable-background-networking",
  "--disable-component-update",
  "--disable-sync",
  "--no-first-run",
  "--disable-default-apps",
  "--disable-domain-reliability",
  "--metrics-recording-only",
];

async function launch() {
  return chromium.launch({
    executablePath: process.env.PAIRCODE_CHROMIUM || "/usr/bin/chromium",
    args: offlineFlags,
  });
}

// Opens the page in a fresh context, and waits until its coder is loaded.
// `requests` collects every URL the page or its worker asks for.
async function openPage(browser, options = {}) {
  const context = await browser.newContext({acceptDownloads: true, viewport: {width: 1280, height: 900}, ...options});
  const page = await context.newPage();
  const requests = [];
  const problems = [];
  context.on("request", (request) => requests.push(request.url()));
  page.on("pageerror", (error) => problems.push(String(error).slice(0, 300)));
  page.on("console", (message) => {
    if (message.type() === "error") {
      problems.push(message.text().slice(0, 300));
    }
  });
  await page.goto(pageUrl);
  await page.waitForSelector("html[data-coder]");
  return {context, page, requests, problems};
}

// For a file of tests: chromium started once before them and closed after
// them. Gives back a function that returns that browser.
function browserPerFile() {
  const {before, after} = require("node:test");
  let browser;
  before(async () => {
    browser = await launch();
  });
  after(async () => {
    await browser.close();
  });
  return () => browser;
}

// For a file of tests that each want a page of their own: chromium started once
// for the file, and a page freshly opened before each test and closed after
// it. Gives back a function that returns the running test's session (as
// openPage gives it).
function pagePerTest() {
  const {beforeEach, afterEach} = require("node:test");
  const browser = browserPerFile();
  let session;
  beforeEach(async () => {
    session = await openPage(browser());
  });
  afterEach(async () => {
    await session.context.close();
  });
  return () => session;
}

// Types `phrase` into the phrase box as a person does (a paste of it where it
// holds a line feed, which no key can type into the one-line box).
async function typePhrase(page, phrase) {
  const box = page.getByTestId("phrase");
  await box.fill("");
  if (/[\x00-\x1f]/.test(phrase)) {
    await box.fill(phrase);
  } else {
    await box.pressSequentially(phrase);
  }
}

async function text(page, testId) {
  return page.getByTestId(testId).textContent();
}

function hex(bytes) {
  return Array.from(bytes, (b) => b.toString(16).padStart(2, "0")).join(" ");
}

// Fails on any error that the page or its worker logged since the last call.
function assertNoProblems(problems) {
  assert.deepEqual(problems.splice(0), [], "the page reported errors");
}

// `count` different pairs, none of them with a space or a byte of 0x80 or
// above, for up to 64 * 80 pairs.
function newPairs(count) {
  let phrase = "";
  for (let i = 0; i < count; i++) {
    phrase += String.fromCharCode(0x30 + (i % 64), 0x30 + Math.floor(i / 64));
  }
  return phrase;
}

module.exports = {webDir, pageUrl, launch, openPage, browserPerFile, pagePerTest, typePhrase, text, hex, assertNoProblems, newPairs};

// The native program's dialogue on `input` (bytes given as its standard
// input): {status, compressed (Buffer), restored (Buffer), stderr}.
function runNative(input) {
  const {spawnSync} = require("node:child_process");
  const run = spawnSync(process.env.PAIRCODE_NATIVE_PROGRAM, [], {input, maxBuffer: 1 << 30});
  const out = run.stdout;
  const {consoleWords} = require("../../words/console-words.js");
  const prompt = Buffer.from(consoleWords("prompt") + consoleWords("compressedLabel"));
  const restoredLabel = Buffer.from("\n" + consoleWords("restoredLabel"));
  const result = {status: run.status, stderr: run.stderr.toString()};
  if (run.status === 0) {
    assert.ok(out.subarray(0, prompt.length).equals(prompt), "the native dialogue starts with its prompt");
    const end = out.indexOf(restoredLabel, prompt.length);
    result.compressed = out.subarray(prompt.length, end);
    result.restored = out.subarray(end + restoredLabel.length, out.length - 1);
  }
  return result;
}

const native = process.env.PAIRCODE_NATIVE_PROGRAM ? runNative : null;
module.exports.native = native;
