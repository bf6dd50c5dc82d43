// The page stays on the disk it was opened from: every request it and its
// worker make is for a file of its own folder, and its Content-Security-Policy
// stops anything else before it leaves.
"use strict";

const {test} = require("node:test");
const assert = require("node:assert/strict");
const fs = require("node:fs");
const path = require("node:path");
const {pathToFileURL} = require("node:url");
const {browserPerFile, openPage, typePhrase, webDir, assertNoProblems} = require("./browser.js");

const browser = browserPerFile();

test("typing, decoding, coding a file and saving request nothing beyond the page's folder", async () => {
  const {page, requests, problems} = await openPage(browser());
  await typePhrase(page, "the cat sat on the mat");
  await page.getByRole("button", {name: "Decode these bytes"}).click();
  await page.getByTestId("phrase-file").setInputFiles({name: "line.txt", mimeType: "text/plain", buffer: Buffer.from("abababab\n")});
  await page.locator("#status", {hasText: "Coded line.txt."}).waitFor();
  const [download] = await Promise.all([page.waitForEvent("download"), page.getByTestId("save").click()]);
  await download.path();

  const folder = pathToFileURL(webDir).href + "/";
  const outside = requests.filter((url) => !url.startsWith(folder) && !url.startsWith("blob:"));
  assert.deepEqual(outside, []);
  assert.deepEqual(
    requests.filter((url) => url.startsWith(folder)).map((url) => path.basename(url)).sort(),
    fs.readdirSync(webDir).sort(),
    "each of the page's files is asked for, and nothing else"
  );
  assertNoProblems(problems);
  await page.context().close();
});

test("the page's policy blocks a connection, an image and a script from elsewhere", async () => {
  const {page, requests} = await openPage(browser());
  const failed = [];
  const answered = [];
  page.on("requestfailed", (request) => failed.push([request.url(), request.failure().errorText]));
  page.on("response", (response) => answered.push(response.url()));
  // Addresses on this machine only; the policy must stop them before they go.
  const blocked = await page.evaluate(async () => {
    const violations = [];
    document.addEventListener("securitypolicyviolation", (event) => violations.push(event.effectiveDirective));
    await fetch("http://127.0.0.1:9/probe").catch(() => {});
    await new Promise((resolve) => {
      const image = new Image();
      image.onerror = image.onload = resolve;
      image.src = "http://127.0.0.1:9/probe.png";
    });
    await new Promise((resolve) => {
      const script = document.createElement("script");
      script.onerror = script.onload = resolve;
      script.src = "http://127.0.0.1:9/probe.js";
      document.head.appendChild(script);
    });
    await new Promise((resolve) => setTimeout(resolve, 100));
    return violations.sort();
  });
  assert.deepEqual(blocked, ["connect-src", "img-src", "script-src-elem"]);
  // Chromium names a request that its policy stopped, and fails it at once.
  const probes = requests.filter((url) => url.includes("127.0.0.1"));
  assert.deepEqual(failed.map(([url]) => url).sort(), probes.sort());
  assert.ok(failed.every(([, error]) => error === "csp"), JSON.stringify(failed));
  assert.deepEqual(answered.filter((url) => url.includes("127.0.0.1")), []);
  await page.context().close();
});
