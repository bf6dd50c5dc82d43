// The --name=value arguments of a page benchmark. --web-dir, where given, is
// the built page that tests/web/browser/browser.js opens, so this is read
// before browser.js is loaded.
"use strict";

const path = require("node:path");

module.exports = function pageArgs() {
  const args = Object.fromEntries(process.argv.slice(2).map((arg) => {
    const [name, value] = arg.replace(/^--/, "").split("=");
    return [name, value];
  }));
  if (args["web-dir"]) {
    process.env.PAIRCODE_WEB_DIR = path.resolve(args["web-dir"]);
  }
  return args;
};
