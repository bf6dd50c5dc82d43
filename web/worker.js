// The coding session that both the page (for a typed phrase) and its worker
// (for a phrase from a file) run, and the worker's message loop around it.
// Both functions are also turned back into source text, so that the worker,
// which runs from a blob: URL, gets the same code as the page without a
// second file to fetch.
"use strict";

function paircodeSessionDefinitions(scope) {
  "use strict";

  // How many compressed bytes are shown as hex and can be handed to the
  // decoder view at once; the rest is saved as a file.
  var kHexShown = 65536;
  var kLineFeed = 0x0a;
  var kCarriageReturn = 0x0d;
  var kPad = 0x20;

  // The line that the console reads from `bytes`, the first `size` bytes of
  // the input or more: everything up to the first line feed, without a
  // carriage return right before it.
  function cutLine(bytes, size) {
    var lf = bytes.indexOf(kLineFeed);
    if (lf < 0) {
      return {phrase: bytes, cut: null};
    }
    var end = lf > 0 && bytes[lf - 1] === kCarriageReturn ? lf - 1 : lf;
    return {
      phrase: bytes.subarray(0, end),
      cut: {lineFeedAt: lf, droppedReturn: end < lf, bytesAfter: (size === undefined ? bytes.length : size) - lf - 1},
    };
  }

  // Bytes around a refused one, so that a refusal deep in a large phrase can
  // still be shown where it is.
  function contextAround(phrase, index, reach) {
    var from = Math.max(0, index - reach);
    var to = Math.min(phrase.length, index + reach);
    return {from: from, bytes: phrase.slice(from, to)};
  }

  // Codes `phrase` (already cut to its line) with `coder`, and gives back
  // either {refused} or {summary, window(), compressedBlob(), free()}.
  // `onPhase` hears "compressing" and "restoring" as they start.
  function makeSession(coder, phrase, onPhase) {
    onPhase("compressing");
    var e;
    try {
      e = coder.encode(phrase);
    } catch (err) {
      if (err && typeof err.position === "number") {
        return {
          refused: {
            message: err.message,
            position: err.position,
            value: err.value,
            context: contextAround(phrase, err.position - 1, 48),
          },
        };
      }
      throw err;
    }
    try {
      var compressed = e.compressed();
      onPhase("restoring");
      var restored = e.restored();
      var summary = {
        kernel: coder.kernel,
        phraseSize: e.phraseSize,
        paddedSize: e.paddedSize,
        pairCount: e.pairCount,
        compressedSize: e.compressedSize,
        table: e.table(),
        decoderTable: e.decoderTable(),
        restoredSize: restored.length,
        restoredMatches: restoresPadded(phrase, restored),
        compressedHead: compressed.slice(0, kHexShown),
      };
    } catch (err) {
      e.free();
      throw err;
    }

    // The padded phrase's bytes [from, to), the pad included.
    function paddedSlice(from, to) {
      var out = new Uint8Array(Math.max(0, to - from));
      var real = phrase.subarray(Math.min(from, phrase.length), Math.min(to, phrase.length));
      out.set(real);
      for (var i = real.length; i < out.length; i++) {
        out[i] = kPad;
      }
      return out;
    }

    return {
      summary: summary,
      // Pairs [from, from + count): their steps and the bytes of the three
      // dialogue lines that belong to them.
      window: function (from, count) {
        var steps = e.steps(from, count);
        var last = steps[steps.length - 1];
        var bytesFrom = steps.length ? steps[0].at : 0;
        var bytesTo = last ? last.at + (last.kind === "repeat" ? 1 : 2) : 0;
        var to = from + steps.length;
        return {
          from: from,
          steps: steps,
          phrase: paddedSlice(2 * from, 2 * to),
          restored: restored.slice(2 * from, 2 * to),
          compressed: compressed.slice(bytesFrom, bytesTo),
          compressedFrom: bytesFrom,
        };
      },
      compressedBlob: function () {
        return new Blob([compressed], {type: "application/octet-stream"});
      },
      free: function () {
        e.free();
      },
    };
  }

  // Whether `restored` is `phrase` padded to even length: what the coder's
  // own decoder gave back, checked rather than assumed.
  function restoresPadded(phrase, restored) {
    var padded = phrase.length + (phrase.length & 1);
    if (restored.length !== padded) {
      return false;
    }
    for (var i = 0; i < phrase.length; i++) {
      if (restored[i] !== phrase[i]) {
        return false;
      }
    }
    return padded === phrase.length || restored[padded - 1] === kPad;
  }

  scope.PaircodeSession = {
    cutLine: cutLine,
    makeSession: makeSession,
    hexShown: kHexShown,
  };
}

// The worker: reads a File, cuts its line, codes it and answers the page's
// requests for windows of pairs and for the compressed bytes.
function paircodeWorkerMain(scope) {
  "use strict";
  var coderPromise = scope.PaircodeCoder.load();
  var session = null;
  var kLineFeed = 0x0a;

  function post(message, transfer) {
    scope.postMessage(message, transfer || []);
  }

  // Reads `file` a slice at a time into one array, up to the slice that holds
  // its first line feed: the console reads no further. The array is the
  // file's size, had at once, so that a file too large for memory fails here,
  // before any of it is read, and no slice is copied twice. Slices give the
  // progress, and a read that fails names the file's own error.
  async function readFile(file) {
    var kSlice = 16 << 20;
    var bytes = new Uint8Array(file.size);
    var at = 0;
    while (at < file.size) {
      var slice = new Uint8Array(await file.slice(at, at + kSlice).arrayBuffer());
      bytes.set(slice, at);
      at += slice.length;
      post({type: "progress", phase: "reading", done: at, total: file.size});
      if (slice.length === 0 || slice.indexOf(kLineFeed) >= 0) {
        break;
      }
    }
    return bytes.subarray(0, at);
  }

  // The console's words for what went wrong at `step`: the coder's own
  // message where it gave one, "out of memory while ..." where an array
  // could not be had, and "read error: ..." for a read that failed.
  function failureMessage(err, step) {
    if (err && err.name === "PaircodeError") {
      return err.message;
    }
    if (err instanceof RangeError) {
      return "out of memory while " + step;
    }
    if (step === "reading the phrase") {
      return "read error: " + ((err && err.message) || "the file could not be read");
    }
    return (err && err.message) || "out of memory while " + step;
  }

  async function code(file) {
    var step = "reading the phrase";
    try {
      post({type: "progress", phase: "reading", done: 0, total: file.size});
      var bytes = await readFile(file);
      var line = scope.PaircodeSession.cutLine(bytes, file.size);
      var coder = await coderPromise;
      var made = scope.PaircodeSession.makeSession(coder, line.phrase, function (phase) {
        step = phase === "compressing" ? "compressing the phrase" : "restoring the phrase";
        post({type: "progress", phase: phase});
      });
      bytes = null;
      if (made.refused) {
        post({type: "refused", refused: made.refused, cut: line.cut});
        return;
      }
      session = made;
      post({type: "coded", summary: made.summary, cut: line.cut});
    } catch (err) {
      post({type: "failed", message: failureMessage(err, step)});
    }
  }

  scope.onmessage = function (event) {
    var m = event.data;
    if (m.type === "code") {
      code(m.file);
    } else if (m.type === "window" && session) {
      post({type: "window", id: m.id, window: session.window(m.from, m.count)});
    } else if (m.type === "blob" && session) {
      post({type: "blob", id: m.id, blob: session.compressedBlob()});
    }
  };
}

paircodeSessionDefinitions(self);
self.PaircodeWorkerSource =
  "(" + paircodeSessionDefinitions.toString() + ")(self);\n(" + paircodeWorkerMain.toString() + ")(self);\n";
