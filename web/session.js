// The coding sessions that both the page (for a short typed phrase) and its
// worker (for a file, a long phrase, or bytes to decode) run: they turn the
// coder's sessions (web/coder-api.js) into what the views draw, a window at
// a time. The function is also turned back into source text, so that the
// worker, which runs from a blob: URL, gets the same code as the page without
// a file to fetch.
"use strict";

function paircodeSessionDefinitions(scope) {
  "use strict";

  // How many compressed bytes are shown as hex at once; the rest is saved as
  // a file or handed to the decoder view as one.
  var kHexShown = 65536;
  var kLineFeed = 0x0a;
  var kCarriageReturn = 0x0d;

  // The line that the console reads from `bytes`, the first `size` bytes of
  // the input or more: everything up to the first line feed, without a
  // carriage return right before it.
  function cutLine(bytes, size) {
    var lf = bytes.indexOf(kLineFeed);
    if (lf < 0) {
      return {phrase: bytes, cut: null};
    }
    return cutAt(bytes, lf, size === undefined ? bytes.length : size);
  }

  // The same, for a line feed found at `lf` of an input of `size` bytes, whose
  // byte before it is `before`.
  function cutAt(bytes, lf, size, before) {
    before = before === undefined ? bytes[lf - 1] : before;
    var end = lf > 0 && before === kCarriageReturn ? lf - 1 : lf;
    return {
      phrase: bytes && bytes.subarray(0, end),
      phraseSize: end,
      cut: {lineFeedAt: lf, droppedReturn: end < lf, bytesAfter: size - lf - 1},
    };
  }

  // Bytes around a refused one, so that a refusal deep in a large phrase can
  // still be shown where it is.
  var kContextReach = 48;
  function contextAround(phrase, index) {
    var from = Math.max(0, index - kContextReach);
    var to = Math.min(phrase.length, index + kContextReach);
    return {from: from, bytes: phrase.slice(from, to)};
  }

  // A refusal as the views show it; its context is filled in by the caller
  // where the phrase is no longer at hand.
  function refusal(err, phrase) {
    return {
      message: err.message,
      position: err.position,
      value: err.value,
      context: phrase ? contextAround(phrase, err.position - 1) : null,
    };
  }

  // Codes a phrase with `coder`: `phrase` a Uint8Array (already cut to its
  // line), or {room, size}, a room of the coder's that the session takes
  // over. Gives back either {refused} or {summary, window(), compressedBlob(),
  // free()}. `onPhase` hears "compressing" and "restoring" as they start.
  function makeSession(coder, phrase, onPhase) {
    onPhase("compressing");
    var e;
    try {
      var restoring = function () {
        onPhase("restoring");
      };
      e = phrase instanceof Uint8Array
        ? coder.encode(phrase, restoring)
        : coder.encodeRoom(phrase.room, phrase.size, restoring);
    } catch (err) {
      if (err && typeof err.position === "number") {
        return {refused: refusal(err, phrase instanceof Uint8Array ? phrase : null)};
      }
      throw err;
    }
    return encodingSession(coder, e);
  }

  // How many of the encoder's `entries` (in the order they were given, each
  // with the pair it was first seen at) were entered before pair `pair`.
  function entriesBefore(entries, pair) {
    var low = 0;
    var high = entries.length;
    while (low < high) {
      var mid = (low + high) >> 1;
      if (entries[mid].firstPair < pair) {
        low = mid + 1;
      } else {
        high = mid;
      }
    }
    return low;
  }

  // What the views draw of `e`, an encoding of the coder's: {summary,
  // window(), compressedBlob(), release(), free()}.
  function encodingSession(coder, e) {
    try {
      var summary = {
        kernel: coder.kernel,
        phraseSize: e.phraseSize,
        paddedSize: e.paddedSize,
        pairCount: e.pairCount,
        compressedSize: e.compressedSize,
        table: e.table(),
        decoderTable: e.decoderTable(),
        restoredSize: e.restoredSize,
        restoredMatches: e.restoredMatches,
        compressedHead: e.compressed(0, kHexShown),
        scanTotal: e.comparisons,
      };
    } catch (err) {
      e.free();
      throw err;
    }

    return {
      summary: summary,
      // Pairs [from, from + count): their steps and the bytes of the three
      // dialogue lines that belong to them.
      window: function (from, count) {
        var steps = e.steps(from, count);
        var to = from + steps.length;
        var bytesFrom = steps.length ? steps[0].at : 0;
        var bytesTo = steps.length ? e.itemAt(to) : 0;
        return {
          from: from,
          steps: steps,
          phrase: e.padded(2 * from, 2 * to),
          restored: e.restored(from, steps.length),
          compressed: e.compressed(bytesFrom, bytesTo),
          compressedFrom: bytesFrom,
        };
      },
      // Pair `pair` as the stepper shows it: its step (with its
      // comparisons), how many entries of the encoder's table and of the
      // decoder's stood before it, the decoder's own steps on its item, and
      // the compressed bytes up to the item's end, the last `bytesShown` of
      // them. Null past the last pair.
      step: function (pair, bytesShown) {
        var step = e.steps(pair, 1)[0];
        if (!step) {
          return null;
        }
        var decoded = e.decoderSteps(pair, 1);
        var end = decoded.from + decoded.steps.length;
        var from = Math.max(0, end - bytesShown);
        step.size = decoded.steps.length;
        step.tableBefore = entriesBefore(summary.table.entries, pair);
        step.decoderTableBefore = decoded.table.length;
        step.decoderSteps = decoded.steps;
        return {step: step, bytes: e.compressed(from, end), bytesFrom: from};
      },
      compressedBlob: function () {
        return e.compressedBlob();
      },
      // The compressed bytes, the marks and the tables, to be taken up by
      // viewSession in another module; the session is freed here.
      release: function () {
        return e.release();
      },
      free: function () {
        e.free();
      },
    };
  }

  // A session taken up from what release() gave, in `coder`'s module: the
  // compressed bytes alone, whose windows are restored as they are drawn.
  function viewSession(coder, released) {
    return encodingSession(coder, coder.openView(released));
  }

  // What a view asks of a session, as the page's coding client sends it, the
  // same where the session is on the page's thread or in the worker:
  // {type: "window", from, count}, {type: "output", from, to}, {type:
  // "step", pair, bytesShown} (a coded phrase's pair for the stepper) or
  // {type: "blob"} (the compressed bytes, or a decoding's result, to save).
  function answer(session, request) {
    if (request.type === "window") {
      return session.window(request.from, request.count);
    }
    if (request.type === "output") {
      return session.output(request.from, request.to);
    }
    if (request.type === "step") {
      return session.step(request.pair, request.bytesShown);
    }
    if (request.type === "blob") {
      return session.compressedBlob ? session.compressedBlob() : session.resultBlob();
    }
    throw new Error("no such request: " + request.type);
  }

  // Decodes any bytes with `coder`: a Uint8Array, or {room, size} as above.
  // Gives back {summary, window(), free()}; the output is never copied out
  // whole, only the windows that are shown.
  function makeDecoderSession(coder, bytes) {
    var d = bytes instanceof Uint8Array ? coder.decode(bytes) : coder.decodeRoom(bytes.room, bytes.size);
    try {
      var summary = {
        inputSize: d.inputSize,
        outputSize: d.outputSize,
        endsOpen: d.endsOpen,
        table: d.table(),
      };
    } catch (err) {
      d.free();
      throw err;
    }
    return {
      summary: summary,
      // Bytes [from, from + count) of the input: their steps, the bytes
      // themselves, and the output they write.
      window: function (from, count) {
        var steps = d.steps(from, count);
        var to = from + steps.length;
        var outFrom = steps.length ? steps[0].out : 0;
        var outTo = to < d.inputSize ? (steps.length ? d.steps(to, 1)[0].out : 0) : d.outputSize;
        return {
          from: from,
          steps: steps,
          input: d.input(from, to),
          output: d.restored(outFrom, outTo),
          outputFrom: outFrom,
        };
      },
      // Output bytes [from, to): the result as hex and as text, a window at a
      // time.
      output: function (from, to) {
        return d.restored(from, to);
      },
      // The whole result, to save: the one copy made of it all.
      resultBlob: function () {
        return new Blob([d.restored()], {type: "application/octet-stream"});
      },
      free: function () {
        d.free();
      },
    };
  }

  scope.PaircodeSession = {
    cutLine: cutLine,
    cutAt: cutAt,
    contextAround: contextAround,
    contextReach: kContextReach,
    makeSession: makeSession,
    makeDecoderSession: makeDecoderSession,
    viewSession: viewSession,
    answer: answer,
    hexShown: kHexShown,
  };
}

paircodeSessionDefinitions(self);
self.PaircodeSessionSource = "(" + paircodeSessionDefinitions.toString() + ")(self);\n";
