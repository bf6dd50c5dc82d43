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

  // A pair in quotes as the stepper writes it, a space drawn as ␣.
  function quotedPair(first, second, secondIsPad) {
    return "“" + shownChar(first) + (secondIsPad ? "␣ (pad)" : shownChar(second)) + "”";
  }

  function shownChar(b) {
    return b === 0x20 ? "␣" : t.isControl(b) || b >= 0x80 ? "<" + t.hex2(b) + ">" : String.fromCharCode(b);
  }

  // The stepper's words for one step (`s`, the module's figures for a pair:
  // see the session's step()), for the line that says it and the status line
  // that a screen reader hears.
  var stepWords = {
    // "offset 12, the pair “at”"
    pair: function (s, isPad) {
      return "Offset " + t.number(s.offset) + ", the pair " + quotedPair(s.first, s.second, isPad);
    },
    // The scan of the table, from entry 0, and where it stopped.
    scan: function (s) {
      if (s.kind === "repeat") {
        return "found at entry " + (s.code - P.format.firstCode) + " after " + t.counted(s.comparisons, "comparison") +
          ", code " + t.hex2(s.code);
      }
      if (s.tableBefore === 0) {
        return "the table is empty, so no comparison";
      }
      return "not among the " + t.counted(s.tableBefore, "entry", "entries") + " (" +
        t.counted(s.comparisons, "comparison") + ")";
    },
    // What the encoder wrote for it.
    written: function (s) {
      if (s.kind === "repeat") {
        return "written as the code byte " + t.hex2(s.code);
      }
      if (s.kind === "new") {
        return "written as its two characters, and entered as " + t.hex2(s.code);
      }
      return "the table is full, so it is written as its two characters, as they are";
    },
    // The whole step in one line.
    line: function (s, isPad) {
      return stepWords.pair(s, isPad) + ": " + stepWords.scan(s) + "; " + stepWords.written(s) + ".";
    },
    // The decoder's step on one byte of the item.
    decoder: function (d) {
      if (d.kind === "open") {
        return "byte " + t.hex2(d.byte) + ", a literal, opens a pair";
      }
      if (d.kind === "close") {
        return "byte " + t.hex2(d.byte) + ", a literal, closes the pair " + quotedPair(d.pair[0], d.pair[1]) +
          (d.code !== null ? ", entered as " + t.hex2(d.code) : ", which gets no code: the table is full");
      }
      if (d.kind === "code") {
        return "byte " + t.hex2(d.byte) + ", a code, writes " + quotedPair(d.pair[0], d.pair[1]);
      }
      return "byte " + t.hex2(d.byte) + ", a code not given out yet, is skipped";
    },
    none: "Step to take the first pair: the encoder's scan of its table, what it writes, and the decoder on those bytes.",
    noPairs: "No pairs to step through.",
    tableBefore: function (n) {
      return n === 0 ? "The table is empty before this pair." : "The " + t.counted(n, "entry", "entries") +
        " that earlier pairs entered, scanned from entry 0:";
    },
    decoderTable: function (n) {
      return n === 0 ? "The decoder's table is empty before these bytes." : "The decoder's " +
        t.counted(n, "entry", "entries") + ", rebuilt from the bytes before these:";
    },
    bytesSoFar: function (end) {
      return "The compressed bytes so far (" + t.counted(end, "byte") + "), the new ones marked:";
    },
    badOffset: function (paddedSize) {
      return paddedSize ? "The offset must be a whole number from 0 to " + t.number(paddedSize - 1) + "."
        : "There are no pairs to go to.";
    },
    // The scan's cost for the whole phrase.
    total: function (total, pairs) {
      return t.number(total) + (total === 1 ? " comparison" : " comparisons") +
        (pairs ? ", " + (total / pairs).toFixed(1) + " a pair on average" : "");
    },
    playing: "Playing",
    paused: "Play",
  };

  P.words = {
    // The stepper's, for each step.
    step: stepWords,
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
