// PaircodeCoder: the coder compiled to WebAssembly (web/Bindings.cpp), as
// sessions that a page or a worker reads windows of steps from.
//
// This file ends paircode-coder.js: the emscripten module's factory,
// createPaircodeModule, comes before it, and both lie inside one function,
// paircodeCoderScript, whose text is the whole file; PaircodeCoder.source
// gives it back, for a worker started from a blob.
var PaircodeCoder = (function () {
  "use strict";

  // {name: value} as [name by value].
  function namesByValue(named) {
    var names = [];
    Object.keys(named).forEach(function (name) {
      names[named[name]] = name;
    });
    return names;
  }

  function PaircodeError(message, position, value) {
    var error = new Error(message);
    error.name = "PaircodeError";
    if (position !== undefined) {
      error.position = position;
      error.value = value;
    }
    Object.setPrototypeOf(error, PaircodeError.prototype);
    return error;
  }
  PaircodeError.prototype = Object.create(Error.prototype, {
    constructor: { value: PaircodeError, writable: true, configurable: true },
  });

  // The C functions of web/Bindings.cpp, without their paircode_ prefix:
  // every one that the module exports (web/CMakeLists.txt lists them).
  function wrap(m) {
    var c = {};
    Object.keys(m).forEach(function (key) {
      if (key.indexOf("_paircode_") === 0) {
        c[key.slice("_paircode_".length)] = m[key];
      }
    });
    return c;
  }

  // Sizes and offsets come back as unsigned 32-bit numbers.
  function u32(n) {
    return n >>> 0;
  }

  // A copy of the module's bytes [from, to) at `pointer`.
  function bytesAt(m, pointer, from, to) {
    return m.HEAPU8.slice(u32(pointer) + from, u32(pointer) + to);
  }

  // [from, to) of a session's `size` bytes, both whole numbers, clamped.
  function range(from, to, size) {
    from = from === undefined ? 0 : from;
    to = to === undefined ? size : to;
    if (!Number.isInteger(from) || !Number.isInteger(to) || from < 0 || to < 0) {
      throw new RangeError("(from, to): two whole numbers of 0 or more");
    }
    to = Math.min(to, size);
    return {from: Math.min(from, to), to: to};
  }

  function checkWindow(from, count) {
    if (!Number.isInteger(from) || from < 0 || !Number.isInteger(count) || count < 0) {
      throw new RangeError("steps(from, count): two whole numbers of 0 or more");
    }
  }

  // The coder's words for the last call that failed.
  function lastError(m, c, contract) {
    var kind = c.error_kind();
    var message = m.UTF8ToString(c.error_message());
    if (kind === contract.errorKinds.refused) {
      return PaircodeError(message, u32(c.error_position()), c.error_value());
    }
    return PaircodeError(message);
  }

  // Calls fill(words) with room for `words` 32-bit words, and gives back what
  // it gave back together with a copy of the words.
  function withWords(m, words, fill, outOfMemory) {
    var pointer = m._malloc(4 * Math.max(words, 1));
    if (pointer === 0) {
      throw PaircodeError(outOfMemory);
    }
    try {
      var n = fill(pointer);
      return {n: n, words: m.HEAPU32.slice(u32(pointer) / 4, u32(pointer) / 4 + words)};
    } finally {
      m._free(pointer);
    }
  }

  // A reader of one of the contract's layouts (web/Layouts.h): records of
  // layout.words words, each field at its word, shift and width.
  // get(words, i, name) is field `name` of record i of `words`.
  function Records(layout) {
    var size = layout.words;
    var fields = {};
    Object.keys(layout.fields).forEach(function (name) {
      var f = layout.fields[name];
      fields[name] = {word: f.word, shift: f.shift, mask: f.bits >= 32 ? 0xffffffff : (1 << f.bits) - 1};
    });
    this.words = size;
    this.get = function (words, i, name) {
      var f = fields[name];
      return ((words[size * i + f.word] >>> f.shift) & f.mask) >>> 0;
    };
  }

  function decoderTable(layout, words, n) {
    var entries = [];
    for (var i = 0; i < n; ++i) {
      entries.push({
        code: layout.get(words, i, "code"),
        first: layout.get(words, i, "first"),
        second: layout.get(words, i, "second"),
        at: layout.get(words, i, "at"),
      });
    }
    return entries;
  }

  // The decoder's steps of `n` decoderStep records, the first at byte
  // `fromByte`: {offset, byte, kind, pair, code, dropped, open, out}, each
  // null where the step has none.
  function decoderSteps(contract, records, words, n, fromByte) {
    var kinds = namesByValue(contract.byteKinds);
    var flag = contract.stepFlags;
    var get = records.get;
    var steps = new Array(n);
    for (var i = 0; i < n; ++i) {
      var flags = get(words, i, "flags");
      steps[i] = {
        offset: fromByte + i,
        byte: get(words, i, "byte"),
        kind: kinds[get(words, i, "kind")],
        pair: flags & flag.pair ? [get(words, i, "first"), get(words, i, "second")] : null,
        code: flags & flag.codeGiven ? get(words, i, "code") : null,
        dropped: flags & flag.dropped ? get(words, i, "dropped") : null,
        open: flags & flag.open ? get(words, i, "open") : null,
        out: get(words, i, "out"),
      };
    }
    return steps;
  }

  // A session's handle while it lives: session() gives it, or throws once
  // free() has handed it back to `freeIt`.
  function Handle(handle, freeIt, what) {
    var live = true;
    this.session = function () {
      if (!live) {
        throw new Error("the " + what + " session has been freed");
      }
      return handle;
    };
    this.free = function () {
      if (live) {
        live = false;
        freeIt(handle);
      }
    };
  }

  // Bytes of the module's memory that JavaScript fills, a slice at a time,
  // before a session takes them over: a file read straight into the module,
  // with no copy of it in JavaScript.
  function Room(m, pointer, size) {
    var live = true;
    this.size = size;
    // Puts `bytes` at offset `at`.
    this.write = function (at, bytes) {
      if (!live || at + bytes.length > size) {
        throw new RangeError("write(at, bytes): past the room");
      }
      m.HEAPU8.set(bytes, u32(pointer) + at);
    };
    // Hands the room over (to a session, or back to the module).
    this.take = function () {
      if (!live) {
        throw new Error("the room has been handed over");
      }
      live = false;
      return pointer;
    };
    this.free = function () {
      if (live) {
        live = false;
        m._free(pointer);
      }
    };
  }

  function Encoding(m, c, contract, handle) {
    var e = this;
    var owned = new Handle(handle, c.encoding_free, "encoder");
    var session = owned.session;
    var kinds = namesByValue(contract.pairKinds);
    var full = kinds[contract.pairKinds.full];
    var codeCount = contract.format.codeCount;
    var outOfMemory = contract.messages.outOfMemoryWhile;
    var stepRecords = new Records(contract.layouts.encoderStep);
    var entryRecords = new Records(contract.layouts.tableEntry);
    var decoderEntries = new Records(contract.layouts.decoderEntry);
    var decoderStepRecords = new Records(contract.layouts.decoderStep);
    this.phraseSize = u32(c.encoding_phrase_size(handle));
    this.paddedSize = u32(c.encoding_padded_size(handle));
    this.pairCount = this.paddedSize / 2;
    this.compressedSize = u32(c.encoding_compressed_size(handle));
    // What the coder's own decoder gave back from the compressed bytes,
    // checked against the phrase in the module as it was coded, rather than
    // assumed.
    this.restoredSize = u32(c.encoding_restored_size(handle));
    this.restoredMatches = c.encoding_restored_matches(handle) === 1;
    // Compressed bytes [from, to), all of them by default.
    this.compressed = function (from, to) {
      var h = session();
      var r = range(from, to, e.compressedSize);
      return bytesAt(m, c.encoding_compressed(h), r.from, r.to);
    };
    // The compressed bytes as a Blob, to save: the one copy made of them all.
    this.compressedBlob = function () {
      var h = session();
      var at = u32(c.encoding_compressed(h));
      return new Blob([m.HEAPU8.subarray(at, at + e.compressedSize)], {
        type: "application/octet-stream",
      });
    };
    // The padded phrase's bytes [from, to), all of them by default: restored
    // from the compressed bytes, since the encoding does not hold the phrase.
    this.padded = function (from, to) {
      session();
      var r = range(from, to, e.paddedSize);
      var first = Math.floor(r.from / 2);
      var pairs = e.restored(first, Math.ceil(r.to / 2) - first);
      return pairs.slice(r.from - 2 * first, r.to - 2 * first);
    };
    // Where pair `pair`'s item starts in the compressed bytes.
    this.itemAt = function (pair) {
      return u32(c.encoding_item_at(session(), pair));
    };
    // Pairs [fromPair, fromPair + count) restored from the compressed bytes
    // by the fast decoder: all of them by default.
    this.restored = function (fromPair, count) {
      var h = session();
      fromPair = fromPair === undefined ? 0 : fromPair;
      count = count === undefined ? e.pairCount : count;
      checkWindow(fromPair, count);
      count = Math.min(count, Math.max(0, e.pairCount - fromPair));
      var pointer = m._malloc(Math.max(1, 2 * count));
      if (pointer === 0) {
        throw PaircodeError(outOfMemory + contract.messages.restoringThePhrase);
      }
      try {
        var n = c.encoding_restore(h, fromPair, count, pointer);
        if (n < 0) {
          throw lastError(m, c, contract);
        }
        return bytesAt(m, pointer, 0, n);
      } finally {
        m._free(pointer);
      }
    };
    // The steps of pairs [fromPair, fromPair + count), fewer at the end:
    // {pair, offset (in the padded phrase), first, second, kind (pairKinds),
    // code (null for a pair written as it is once the table was full), at
    // (its item's offset in the compressed bytes), comparisons (the entries
    // that the encoder's scan compared it with: i + 1 for the code of entry
    // i, n for the n-th new pair from 0, every entry once the table was
    // full)}. Costs at most a stride of pairs (indexStride) beyond the window.
    this.steps = function (fromPair, count) {
      var h = session();
      checkWindow(fromPair, count);
      if (fromPair >= e.pairCount) {
        return [];
      }
      count = Math.min(count, e.pairCount - fromPair);
      var got = withWords(m, stepRecords.words * count, function (out) {
        return u32(c.encoding_steps(h, fromPair, count, out));
      }, outOfMemory + contract.messages.compressingThePhrase);
      var steps = new Array(got.n);
      var get = stepRecords.get;
      for (var i = 0; i < got.n; ++i) {
        var kind = kinds[get(got.words, i, "kind")];
        steps[i] = {
          pair: fromPair + i,
          offset: 2 * (fromPair + i),
          first: get(got.words, i, "first"),
          second: get(got.words, i, "second"),
          kind: kind,
          code: kind === full ? null : get(got.words, i, "code"),
          at: get(got.words, i, "at"),
          comparisons: get(got.words, i, "comparisons"),
        };
      }
      return steps;
    };
    this.table = function () {
      var h = session();
      var got = withWords(m, entryRecords.words * codeCount, function (out) {
        return u32(c.encoding_table(h, out));
      }, outOfMemory + contract.messages.compressingThePhrase);
      var entries = [];
      var get = entryRecords.get;
      for (var i = 0; i < got.n; ++i) {
        entries.push({
          code: get(got.words, i, "code"),
          first: get(got.words, i, "first"),
          second: get(got.words, i, "second"),
          firstPair: get(got.words, i, "firstPair"),
          uses: get(got.words, i, "uses"),
        });
      }
      return {
        entries: entries,
        fullAtPair: entries.length === codeCount ? entries[codeCount - 1].firstPair : null,
        literalAfterFull: u32(c.encoding_literal_after_full(h)),
      };
    };
    // The table that the decoder rebuilt from the compressed bytes in its
    // own pass (the check's), not the encoder's: [{code, first, second, at}],
    // `at` the offset of the literal at which the decoder entered it.
    this.decoderTable = function () {
      var h = session();
      var got = withWords(m, decoderEntries.words * codeCount, function (out) {
        return u32(c.encoding_decoder_table(h, out));
      }, outOfMemory + contract.messages.restoringThePhrase);
      return decoderTable(decoderEntries, got.words, got.n);
    };
    // The decoder's own steps over the compressed bytes of pairs
    // [fromPair, fromPair + count), fewer at the end: {from, the first byte's
    // offset (itemAt(fromPair)); steps, as a Decoding's steps() gives them,
    // each byte's offset in the compressed bytes and its output's in the
    // padded phrase; table, the decoder's entries as decoderTable() gives
    // them that it had made before the first byte}. Costs at most a stride of
    // pairs beyond the window, wherever it lies.
    this.decoderSteps = function (fromPair, count) {
      var h = session();
      checkWindow(fromPair, count);
      if (fromPair >= e.pairCount) {
        return {from: e.compressedSize, steps: [], table: []};
      }
      count = Math.min(count, e.pairCount - fromPair);
      var from = e.itemAt(fromPair);
      var bytes = e.itemAt(fromPair + count) - from;
      var got = withWords(m, decoderStepRecords.words * bytes, function (out) {
        return u32(c.encoding_decoder_steps(h, fromPair, count, out));
      }, outOfMemory + contract.messages.restoringThePhrase);
      return {
        from: from,
        steps: decoderSteps(contract, decoderStepRecords, got.words, got.n, from),
        table: e.decoderTable().filter(function (entry) {
          return entry.at < from;
        }),
      };
    };
    // The comparisons that the encoder's scan made over the whole phrase,
    // the sum of every step's: from the table's uses and the pairs written as
    // they are once it was full, with no pass over the steps.
    this.comparisons = c.encoding_comparisons(handle);
    // Gives the encoding out of this module, for another one to take up
    // with Coder's openView(), and frees it here: {compressed, an
    // ArrayBuffer of the compressed bytes; state, a Uint32Array of the index
    // marks and the tables, of the module's own layout; summary: phraseSize,
    // paddedSize, pairCount, compressedSize, restoredSize, restoredMatches,
    // comparisons}.
    // Both buffers can be transferred: postMessage(released,
    // [released.compressed, released.state.buffer]). A module's memory never
    // shrinks, so the worker that coded a large phrase gives it out so and
    // ends, and a fresh module holds the compressed bytes alone.
    this.release = function () {
      var h = session();
      var words = u32(c.encoding_state_words(h));
      var state = withWords(m, words, function (out) {
        c.encoding_state(h, out);
        return words;
      }, outOfMemory + contract.messages.restoringThePhrase).words;
      var at = u32(c.encoding_compressed(h));
      var compressed = m.HEAPU8.slice(at, at + e.compressedSize).buffer;
      var summary = {
        phraseSize: e.phraseSize,
        paddedSize: e.paddedSize,
        pairCount: e.pairCount,
        compressedSize: e.compressedSize,
        restoredSize: e.restoredSize,
        restoredMatches: e.restoredMatches,
        comparisons: e.comparisons,
      };
      owned.free();
      return {compressed: compressed, state: state, summary: summary};
    };
    this.free = owned.free;
  }

  function Decoding(m, c, contract, handle) {
    var d = this;
    var owned = new Handle(handle, c.decoding_free, "decoder");
    var session = owned.session;
    var codeCount = contract.format.codeCount;
    var outOfMemory = contract.messages.outOfMemoryWhile + contract.messages.restoringThePhrase;
    var stepRecords = new Records(contract.layouts.decoderStep);
    var decoderEntries = new Records(contract.layouts.decoderEntry);
    this.inputSize = u32(c.decoding_input_size(handle));
    this.outputSize = u32(c.decoding_restored_size(handle));
    var endsOpen = c.decoding_ends_open(handle);
    this.endsOpen = endsOpen < 0 ? null : endsOpen;
    // Input bytes [from, to), all of them by default.
    this.input = function (from, to) {
      var h = session();
      var r = range(from, to, d.inputSize);
      return bytesAt(m, c.decoding_input(h), r.from, r.to);
    };
    // Output bytes [from, to), all of them by default.
    this.restored = function (from, to) {
      var h = session();
      var r = range(from, to, d.outputSize);
      return bytesAt(m, c.decoding_restored(h), r.from, r.to);
    };
    this.steps = function (fromByte, count) {
      var h = session();
      checkWindow(fromByte, count);
      if (fromByte >= d.inputSize) {
        return [];
      }
      count = Math.min(count, d.inputSize - fromByte);
      if (count === 0) {
        return [];
      }
      var got = withWords(m, stepRecords.words * count, function (out) {
        return u32(c.decoding_steps(h, fromByte, count, out));
      }, outOfMemory);
      return decoderSteps(contract, stepRecords, got.words, got.n, fromByte);
    };
    this.table = function () {
      var h = session();
      var got = withWords(m, decoderEntries.words * codeCount, function (out) {
        return u32(c.decoding_table(h, out));
      }, outOfMemory);
      return decoderTable(decoderEntries, got.words, got.n);
    };
    this.free = owned.free;
  }

  function Coder(m) {
    var c = wrap(m);
    var contract = JSON.parse(m.UTF8ToString(c.contract()));
    var messages = contract.messages;
    this.kernel = m.UTF8ToString(c.kernel());
    // What the module and every script agree on (web/Bindings.cpp, contract):
    // the format's constants, the kinds and flags of the steps, the console's
    // words, and the largest phrase that memory held room for at load.
    this.contract = contract;
    // Pairs or bytes between two marks of a session's index, for the tests.
    this.indexStride = contract.indexStride;
    // The largest phrase that fits now, in what the module's memory can still
    // grow to.
    this.largestPhrase = function () {
      return JSON.parse(m.UTF8ToString(c.memory())).largestPhrase;
    };
    // The module's memory now, in bytes: {max, the most it can grow to;
    // grown, how far it has grown (a module's memory never shrinks); held,
    // what its blocks allocated and not yet freed hold; largestPhrase}.
    // largestPhrase is the largest L with 2 (L + 2) + contract.sessionRoom
    // <= max - grown: the phrase and its pad, the compressed bytes' room as
    // large, and a session's working room, in what is still to grow.
    this.memory = function () {
      return JSON.parse(m.UTF8ToString(c.memory()));
    };
    // "out of memory while " and the step, as the console says it.
    this.outOfMemoryWhile = function (step) {
      return messages.outOfMemoryWhile + step;
    };
    // Room for a phrase of `size` bytes, and its pad, to fill with write().
    this.room = function (size) {
      if (!Number.isInteger(size) || size < 0) {
        throw new RangeError("room(size): a whole number of 0 or more");
      }
      var pointer = u32(c.phrase_room(size));
      if (pointer === 0) {
        throw lastError(m, c, contract);
      }
      return new Room(m, pointer, size);
    };
    function start(call, pointer, size, Session) {
      var handle = call(pointer, size);
      if (handle === 0) {
        throw lastError(m, c, contract);
      }
      return new Session(m, c, contract, handle);
    }
    // `bytes` copied into room of the module's own, for `start`.
    function copyIn(call, bytes, step) {
      if (!(bytes instanceof Uint8Array)) {
        throw new TypeError(call + ": a Uint8Array");
      }
      var pointer = u32(m._malloc(bytes.length + 1));
      if (pointer === 0) {
        throw PaircodeError(messages.outOfMemoryWhile + step);
      }
      m.HEAPU8.set(bytes, pointer);
      return pointer;
    }
    // Sessions on bytes of JavaScript's, copied in, or on the first `size`
    // bytes of a room, which the session takes over. An encoding's phrase is
    // restored and checked as it is coded; `onRestoring`, if given, is called
    // once that is done, for a caller that shows the phases as they were.
    function coded(e, onRestoring) {
      if (onRestoring) {
        onRestoring();
      }
      return e;
    }
    this.encode = function (phrase, onRestoring) {
      var pointer = copyIn("encode(phrase)", phrase, messages.compressingThePhrase);
      return coded(start(c.encode, pointer, phrase.length, Encoding), onRestoring);
    };
    this.encodeRoom = function (room, size, onRestoring) {
      return coded(start(c.encode, room.take(), Math.min(size, room.size), Encoding), onRestoring);
    };
    // An encoding taken up from what release() gave, in this module or
    // another: the compressed bytes are copied into this module's memory once
    // (the ArrayBuffer may then be let go), and it answers every call an
    // encoding does, windows of the phrase included, from them, the marks and
    // the tables.
    this.openView = function (released) {
      if (!released || !(released.compressed instanceof ArrayBuffer) ||
          !(released.state instanceof Uint32Array)) {
        throw new TypeError("openView(released): what an encoding's release() gave");
      }
      var bytes = new Uint8Array(released.compressed);
      var words = released.state;
      var wordsAt = u32(m._malloc(4 * Math.max(words.length, 1)));
      if (wordsAt === 0) {
        throw PaircodeError(messages.outOfMemoryWhile + messages.restoringThePhrase);
      }
      try {
        m.HEAPU32.set(words, wordsAt / 4);
        var pointer = copyIn("openView(released)", bytes, messages.restoringThePhrase);
        // The view takes the bytes over, also when it cannot be made.
        return start(function (at, size) {
          return c.view(at, size, wordsAt, words.length);
        }, pointer, bytes.length, Encoding);
      } finally {
        m._free(wordsAt);
      }
    };
    this.decode = function (bytes) {
      var pointer = copyIn("decode(bytes)", bytes, messages.restoringThePhrase);
      return start(c.decode, pointer, bytes.length, Decoding);
    };
    this.decodeRoom = function (room, size) {
      return start(c.decode, room.take(), Math.min(size, room.size), Decoding);
    };
  }

  return {
    PaircodeError: PaircodeError,
    source: "(" + paircodeCoderScript.toString() + ")();\n",
    load: function () {
      return createPaircodeModule().then(function (m) {
        return new Coder(m);
      });
    },
  };
})();

if (typeof module === "object" && module.exports) {
  module.exports = PaircodeCoder;
} else {
  self.PaircodeCoder = PaircodeCoder;
}
