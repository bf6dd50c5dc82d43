// The page's own words for what the console never says: its limit, the
// progress of work in the worker, how long the work took, and what became of
// work that was cancelled or stopped. The console's words (its failures, its
// prompt and labels) come from the module's contract and are never written
// here; a figure is worded through P.text, as everywhere on the page.
"use strict";

(function (P) {
  var t = P.text;

  function bytes(n) {
    return t.counted(n, "byte");
  }

  // A size with its MiB, where it has any, the whole MiB counted down.
  function size(n) {
    var mib = Math.floor(n / (1 << 20));
    return mib ? t.number(mib) + " MiB (" + bytes(n) + ")" : bytes(n);
  }

  // A time as a person reads it: milliseconds below a second.
  function took(ms) {
    return ms < 1000 ? Math.max(1, Math.round(ms)) + " ms" : (ms / 1000).toFixed(2) + " s";
  }

  var phases = {
    code: {
      reading: "Step 1 of 3: reading",
      compressing: "Step 2 of 3: compressing",
      restoring: "Step 3 of 3: restoring",
    },
    decode: {
      reading: "Step 1 of 2: reading",
      decoding: "Step 2 of 2: decoding",
    },
  };

  P.words = {
    bytes: bytes,
    took: took,
    // The largest phrase, beside the file input.
    limit: function (largest) {
      return "The page codes a phrase of up to " + t.number(Math.floor(largest / (1 << 20))) + " MiB (" +
        bytes(largest) + "), as far as its memory reaches; the console has no such limit.";
    },
    // A file past it, refused before any of it is read.
    tooLarge: function (name, got, largest) {
      return name + " is " + size(got) + ": past the " + size(largest) +
        " that the page codes, as far as its memory reaches. The console has no such limit.";
    },
    // The progress of `kind` ("code" or "decode") at `m`, the worker's
    // {phase, done, total}.
    phase: function (kind, m) {
      return phases[kind][m.phase] + (m.total ? " " + Math.floor((100 * m.done) / m.total) + " %" : "");
    },
    coding: function (name, n) {
      return (name ? "Coding " + name : "Coding the typed phrase") + " (" + bytes(n) + ")";
    },
    decoding: function (name, n) {
      return (name ? "Decoding " + name : "Decoding the typed bytes") + " (" + bytes(n) + ")";
    },
    // From the file chosen to its phrase drawn.
    coded: function (name, ms) {
      return "Coded " + name + ". It took " + took(ms) + ".";
    },
    typedCoded: function (ms) {
      return "Coded the typed phrase. It took " + took(ms) + ".";
    },
    notCoded: function (name) {
      return (name || "The typed phrase") + " was not coded; what is shown is the phrase before it.";
    },
    cancelled: function (name) {
      return "Cancelled: " + (name || "the typed phrase") + " was not coded; what is shown is the phrase before it.";
    },
    stopped: function (name) {
      return "Stopped coding " + (name || "the typed phrase") + ": the phrase typed since is coded instead.";
    },
    decodeCancelled: function (name, n) {
      return "Cancelled: " + (name ? "the " + bytes(n) + " of " + name : "the " + bytes(n) + " typed") +
        " were not decoded.";
    },
    decoded: function (n, ms) {
      return "Decoded " + bytes(n) + " in " + took(ms) + ".";
    },
    fileShown: function (name) {
      return name ? "Shown: " + name : "No file shown";
    },
  };
})(PaircodePage);
