// The reference encoder's steps as print_encoder_steps prints them
// (tests/PrintEncoderSteps.cpp; its path in PAIRCODE_ENCODER_STEPS): what the
// stepper's node and browser tests hold the module and the page to, pair by
// pair, rather than the module's own arithmetic.
"use strict";

const {spawnSync} = require("node:child_process");

const program = process.env.PAIRCODE_ENCODER_STEPS;

// Byte pairs of the print, "80 7468 81 6520", as [{code, first, second}].
function tableOf(fields) {
  const entries = [];
  for (let i = 0; i < fields.length; i += 2) {
    const pair = parseInt(fields[i + 1], 16);
    entries.push({code: parseInt(fields[i], 16), first: pair >> 8, second: pair & 0xff});
  }
  return entries;
}

// `phrase` (a string or a Buffer, given on standard input) through the
// reference encoder: {steps, total, pairs}. Each step is {offset, first,
// second, comparisons, written ("new", "code" or "literal"), code (null for
// "literal"), table (the entries before it)}. `at`: only the pairs that hold
// these offsets; the table of each step is printed and parsed with it.
function referenceSteps(phrase, at) {
  if (!program) {
    throw new Error("PAIRCODE_ENCODER_STEPS: the path of a native build's print_encoder_steps");
  }
  const args = ["--tables"].concat(at ? ["--at=" + at.join(",")] : []);
  const run = spawnSync(program, args, {input: phrase, maxBuffer: 1 << 28});
  if (run.status !== 0) {
    throw new Error("print_encoder_steps: " + String(run.stderr || run.error));
  }
  const steps = [];
  let total = null;
  let pairs = null;
  for (const line of run.stdout.toString().split("\n")) {
    const f = line.split(" ");
    if (f[0] === "offset") {
      steps.push({
        offset: Number(f[1]),
        first: parseInt(f[3], 16),
        second: parseInt(f[4], 16),
        comparisons: Number(f[6]),
        written: f[7],
        code: f[7] === "literal" ? null : parseInt(f[8], 16),
      });
    } else if (f[0] === "table") {
      steps[steps.length - 1].table = tableOf(f.slice(1));
    } else if (f[0] === "total") {
      total = Number(f[1]);
      pairs = Number(f[3]);
    }
  }
  return {steps, total, pairs};
}

module.exports = {referenceSteps, haveReference: Boolean(program)};
