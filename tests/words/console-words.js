// The console's words as the tests expect them (console-words.json, where
// they are written once), with each placeholder {name} filled in by the test:
// consoleWords("cannotCodeByte", {byte: "c3", position: 4}).
"use strict";

const words = require("./console-words.json");

function consoleWords(name, values = {}) {
  if (!Object.hasOwn(words, name)) {
    throw new Error(`console-words.json has no words named ${name}`);
  }
  const unused = new Set(Object.keys(values));
  const text = words[name].replace(/\{(\w+)\}/g, (placeholder, key) => {
    if (!Object.hasOwn(values, key)) {
      throw new Error(`the console's words ${name}: nothing given for ${placeholder}`);
    }
    unused.delete(key);
    return String(values[key]);
  });
  if (unused.size > 0) {
    throw new Error(`the console's words ${name} have no {${[...unused].join("}, {")}}`);
  }
  return text;
}

// A byte as the refusal names it in {byte}: two lower-case hex digits.
function byteInWords(value) {
  return value.toString(16).padStart(2, "0");
}

module.exports = {consoleWords, byteInWords};
