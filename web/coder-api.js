// PaircodeCoder: the coder compiled to WebAssembly (web/Bindings.cpp), as
// sessions that a page or a worker reads windows of steps from.
//
// This file ends paircode-coder.js: the emscripten module's factory,
// createPaircodeModule, comes before it, and both lie inside one function,
// paircodeCoderScript, whose text is the whole file; PaircodeCoder.source
// gives it back, for a worker started from a blob.
var PaircodeCoder = (function () {
  "use strict";

  var kCodeCount = 128;
  var PAIR_KINDS = ["new", "full", "repeat"];
  var BYTE_KINDS = ["open", "close", "code", "unknown"];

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

  // The C functions of web/Bindings.cpp, without their paircode_ prefix.
  function wrap(m) {
    var c = {};
    [
      "kernel", "index_stride", "error_kind", "error_message", "error_position", "error_value",
      "encode", "encoding_phrase_size", "encoding_padded_size",
      "encoding_compressed", "encoding_compressed_size", "encoding_restored",
      "encoding_restored_size", "encoding_steps", "encoding_table",
      "encoding_literal_after_full", "encoding_decoder_table", "encoding_free",
      "decode", "decoding_input_size", "decoding_restored", "decoding_restored_size",
      "decoding_ends_open", "decoding_table", "decoding_steps",
      "decoding_free",
    ].forEach(function (name) {
      c[name] = m["_paircode_" + name];
    });
    return c;
  }

  // Sizes and offsets come back as unsigned 32-bit numbers.
  function u32(n) {
    return n >>> 0;
  }

  function bytesAt(m, pointer, size) {
    return m.HEAPU8.slice(u32(pointer), u32(pointer) + u32(size));
  }

  // `size` bytes of module memory, with `extra` more, filled from `bytes`;
  // the callee takes them over.
  function copyIn(m, bytes, extra) {
    var pointer = m._malloc(bytes.length + extra);
    if (pointer === 0) {
      return 0;
    }
    m.HEAPU8.set(bytes, u32(pointer));
    return pointer;
  }

  // Calls fill(words) with room for `words` 32-bit words, and gives back what
  // it gave back together with a copy of the words.
  function withWords(m, words, fill, what) {
    var pointer = m._malloc(4 * Math.max(words, 1));
    if (pointer === 0) {
      throw PaircodeError("out of memory while " + what);
    }
    try {
      var n = u32(fill(pointer));
      return { n: n, words: m.HEAPU32.slice(u32(pointer) / 4, u32(pointer) / 4 + words) };
    } finally {
      m._free(pointer);
    }
  }

  function lastError(m, c) {
    var kind = c.error_kind();
    var message = m.UTF8ToString(c.error_message());
    if (kind === 1) {
      return PaircodeError(message, u32(c.error_position()), c.error_value());
    }
    return PaircodeError(message);
  }

  function decoderTable(words, n) {
    var entries = [];
    for (var i = 0; i < n; ++i) {
      var w = words[2 * i];
      entries.push({
        code: w & 0xff,
        first: (w >>> 8) & 0xff,
        second: (w >>> 16) & 0xff,
        at: words[2 * i + 1],
      });
    }
    return entries;
  }

  function checkWindow(from, count) {
    if (!Number.isInteger(from) || from < 0 || !Number.isInteger(count) || count < 0) {
      throw new RangeError("steps(from, count): two whole numbers of 0 or more");
    }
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

  function Encoding(m, c, handle) {
    var e = this;
    var owned = new Handle(handle, c.encoding_free, "encoder");
    var session = owned.session;
    this.phraseSize = u32(c.encoding_phrase_size(handle));
    this.paddedSize = u32(c.encoding_padded_size(handle));
    this.pairCount = this.paddedSize / 2;
    this.compressedSize = u32(c.encoding_compressed_size(handle));
    this.compressed = function () {
      var h = session();
      return bytesAt(m, c.encoding_compressed(h), c.encoding_compressed_size(h));
    };
    this.restored = function () {
      var h = session();
      return bytesAt(m, c.encoding_restored(h), c.encoding_restored_size(h));
    };
    this.steps = function (fromPair, count) {
      var h = session();
      checkWindow(fromPair, count);
      var pairCount = e.pairCount;
      if (fromPair >= pairCount) {
        return [];
      }
      count = Math.min(count, pairCount - fromPair);
      var got = withWords(m, 2 * count, function (out) {
        return c.encoding_steps(h, fromPair, count, out);
      }, "compressing the phrase");
      var steps = new Array(got.n);
      for (var i = 0; i < got.n; ++i) {
        var w = got.words[2 * i];
        var kind = PAIR_KINDS[(w >>> 16) & 0xff];
        steps[i] = {
          pair: fromPair + i,
          offset: 2 * (fromPair + i),
          first: w & 0xff,
          second: (w >>> 8) & 0xff,
          kind: kind,
          code: kind === "full" ? null : w >>> 24,
          at: got.words[2 * i + 1],
        };
      }
      return steps;
    };
    this.table = function () {
      var h = session();
      var got = withWords(m, 4 * kCodeCount, function (out) {
        return c.encoding_table(h, out);
      }, "compressing the phrase");
      var entries = [];
      for (var i = 0; i < got.n; ++i) {
        var w = got.words[4 * i];
        entries.push({
          code: w & 0xff,
          first: (w >>> 8) & 0xff,
          second: (w >>> 16) & 0xff,
          firstPair: got.words[4 * i + 1],
          uses: got.words[4 * i + 2],
        });
      }
      return {
        entries: entries,
        fullAtPair: entries.length === kCodeCount ? entries[kCodeCount - 1].firstPair : null,
        literalAfterFull: u32(c.encoding_literal_after_full(h)),
      };
    };
    this.decoderTable = function () {
      var h = session();
      var got = withWords(m, 2 * kCodeCount, function (out) {
        return c.encoding_decoder_table(h, out);
      }, "restoring the phrase");
      return decoderTable(got.words, got.n);
    };
    this.free = owned.free;
  }

  function Decoding(m, c, handle) {
    var d = this;
    var owned = new Handle(handle, c.decoding_free, "decoder");
    var session = owned.session;
    this.inputSize = u32(c.decoding_input_size(handle));
    this.outputSize = u32(c.decoding_restored_size(handle));
    var endsOpen = c.decoding_ends_open(handle);
    this.endsOpen = endsOpen < 0 ? null : endsOpen;
    this.restored = function () {
      var h = session();
      return bytesAt(m, c.decoding_restored(h), c.decoding_restored_size(h));
    };
    this.steps = function (fromByte, count) {
      var h = session();
      checkWindow(fromByte, count);
      var inputSize = d.inputSize;
      if (fromByte >= inputSize) {
        return [];
      }
      count = Math.min(count, inputSize - fromByte);
      if (count === 0) {
        return [];
      }
      var got = withWords(m, 4 * count, function (out) {
        return c.decoding_steps(h, fromByte, count, out);
      }, "restoring the phrase");
      if (got.n === 0) {
        throw lastError(m, c);
      }
      var steps = new Array(got.n);
      for (var i = 0; i < got.n; ++i) {
        var w0 = got.words[4 * i];
        var w1 = got.words[4 * i + 1];
        var flags = (w0 >>> 16) & 0xff;
        steps[i] = {
          offset: fromByte + i,
          byte: w0 & 0xff,
          kind: BYTE_KINDS[(w0 >>> 8) & 0xff],
          pair: flags & 1 ? [w1 & 0xff, (w1 >>> 8) & 0xff] : null,
          code: flags & 2 ? (w1 >>> 16) & 0xff : null,
          dropped: flags & 4 ? w1 >>> 24 : null,
          open: flags & 8 ? got.words[4 * i + 2] : null,
          out: got.words[4 * i + 3],
        };
      }
      return steps;
    };
    this.table = function () {
      var h = session();
      var got = withWords(m, 2 * kCodeCount, function (out) {
        return c.decoding_table(h, out);
      }, "restoring the phrase");
      return decoderTable(got.words, got.n);
    };
    this.free = owned.free;
  }

  function Coder(m) {
    var c = wrap(m);
    this.kernel = m.UTF8ToString(c.kernel());
    // Pairs or bytes between two marks of a session's index, for the tests.
    this.indexStride = u32(c.index_stride());
    // Copies `bytes` into the module, with `extra` bytes of room more, and
    // starts a session on them with `start`, which takes the copy over.
    function begin(call, bytes, extra, step, start, Session) {
      if (!(bytes instanceof Uint8Array)) {
        throw new TypeError(call + ": a Uint8Array");
      }
      var pointer = copyIn(m, bytes, extra);
      if (pointer === 0) {
        throw PaircodeError("out of memory while " + step);
      }
      var handle = start(pointer, bytes.length);
      if (handle === 0) {
        throw lastError(m, c);
      }
      return new Session(m, c, handle);
    }
    this.encode = function (phrase) {
      // One byte more, for the pad of a phrase of odd length.
      return begin("encode(phrase)", phrase, 1, "compressing the phrase", c.encode, Encoding);
    };
    this.decode = function (bytes) {
      return begin("decode(bytes)", bytes, 0, "restoring the phrase", c.decode, Decoding);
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
