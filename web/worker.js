// The page's worker: codes a file or a long phrase, or decodes bytes, with the
// sessions of web/session.js, and answers the page's requests for windows of
// them. The page's coding client (web/coding.js) starts it for one job and
// names each message; every answer, and the job's progress, carries the name
// of the message it answers. Its function is turned back into source text,
// after the coder's and the sessions', so that the worker runs from a blob:
// URL.
"use strict";

function paircodeWorkerMain(scope) {
  "use strict";
  var coderPromise = scope.PaircodeCoder.load();
  var session = null;
  var kLineFeed = 0x0a;
  var kCarriageReturn = 0x0d;
  // A file is read this much at a time: the progress's steps, and the most
  // that JavaScript holds of it at once.
  var kSlice = 16 << 20;
  // The job's message, whose id its progress carries.
  var job = 0;

  function post(message, transfer) {
    scope.postMessage(message, transfer || []);
  }

  function progress(phase, done, total) {
    post({type: "progress", id: job, phase: phase, done: done, total: total});
  }

  // Reads `file` into a room of the coder's, a slice at a time, up to the
  // slice that holds its first line feed: the console reads no further. The
  // room is the file's size, had at once, so that a file too large for memory
  // fails before any of it is read, and no byte is copied twice. Gives back
  // {room, size, cut}: the line's size, and where it was cut.
  async function readLine(coder, file) {
    var room = coder.room(file.size);
    try {
      var at = 0;
      var last = -1;
      while (at < file.size) {
        var slice = new Uint8Array(await file.slice(at, at + kSlice).arrayBuffer());
        if (slice.length === 0) {
          break;
        }
        room.write(at, slice);
        var lf = slice.indexOf(kLineFeed);
        var got = slice.length;
        var end = slice[got - 1];
        var before = lf > 0 ? slice[lf - 1] : last;
        scope.PaircodeSession.letGoOf(slice.buffer);
        if (lf >= 0) {
          var line = scope.PaircodeSession.cutAt(null, at + lf, file.size, before);
          progress("reading", file.size, file.size);
          return {room: room, size: line.phraseSize, cut: line.cut};
        }
        last = end;
        at += got;
        progress("reading", at, file.size);
      }
      return {room: room, size: at, cut: null};
    } catch (err) {
      room.free();
      throw err;
    }
  }

  // Reads the whole of `file` into a room, for the decoder.
  async function readAll(coder, file) {
    var room = coder.room(file.size);
    try {
      for (var at = 0; at < file.size; ) {
        var slice = new Uint8Array(await file.slice(at, at + kSlice).arrayBuffer());
        if (slice.length === 0) {
          break;
        }
        room.write(at, slice);
        at += slice.length;
        scope.PaircodeSession.letGoOf(slice.buffer);
        progress("reading", at, file.size);
      }
      return {room: room, size: at};
    } catch (err) {
      room.free();
      throw err;
    }
  }

  // The console's words for what went wrong at `step`: the coder's own
  // message where it gave one, "out of memory while ..." where an array could
  // not be had, and "read error: ..." for a read that failed.
  function failureMessage(coder, err, step) {
    var words = coder.contract.messages;
    if (err && err.name === "PaircodeError") {
      return err.message;
    }
    if (err instanceof RangeError) {
      return coder.outOfMemoryWhile(step);
    }
    if (step === words.readingThePhrase) {
      return words.readError + ": " + ((err && err.message) || "the file could not be read");
    }
    return (err && err.message) || coder.outOfMemoryWhile(step);
  }

  // The bytes around a refused one, read again from the file, whose copy in
  // the coder's memory the refusal gave back.
  async function contextFromFile(file, index) {
    var reach = scope.PaircodeSession.contextReach;
    var from = Math.max(0, index - reach);
    return {from: from, bytes: new Uint8Array(await file.slice(from, index + reach).arrayBuffer())};
  }

  function free() {
    if (session) {
      session.free();
      session = null;
    }
  }

  async function code(m) {
    job = m.id;
    var coder = await coderPromise;
    var words = coder.contract.messages;
    var step = words.readingThePhrase;
    free();
    try {
      var phrase;
      var cut = null;
      if (m.file) {
        progress("reading", 0, m.file.size);
        var line = await readLine(coder, m.file);
        phrase = {room: line.room, size: line.size};
        cut = line.cut;
      } else {
        phrase = scope.PaircodeSession.cutLine(m.bytes);
        cut = phrase.cut;
        phrase = phrase.phrase;
      }
      step = words.compressingThePhrase;
      var made = scope.PaircodeSession.makeSession(coder, phrase, function (phase) {
        step = phase === "compressing" ? words.compressingThePhrase : words.restoringThePhrase;
        progress(phase);
      });
      if (made.refused) {
        if (!made.refused.context) {
          made.refused.context = await contextFromFile(m.file, made.refused.position - 1);
        }
        post({type: "refused", id: m.id, refused: made.refused, cut: cut,
          phraseSize: phrase.size !== undefined ? phrase.size : phrase.length});
        return;
      }
      // The page takes up the compressed bytes, the marks and the tables in
      // its own module and ends this worker: what this module grew to for
      // the phrase is never given back while it runs.
      var released = made.release();
      post({type: "coded", id: m.id, cut: cut, released: released},
        [released.compressed, released.state.buffer]);
    } catch (err) {
      post({type: "failed", id: m.id, message: failureMessage(coder, err, step)});
    }
  }

  async function decode(m) {
    job = m.id;
    var coder = await coderPromise;
    var words = coder.contract.messages;
    var step = words.readingThePhrase;
    free();
    try {
      var bytes = m.bytes;
      if (m.file) {
        progress("reading", 0, m.file.size);
        bytes = await readAll(coder, m.file);
      }
      step = words.restoringThePhrase;
      progress("decoding");
      session = scope.PaircodeSession.makeDecoderSession(coder, bytes);
      var first = m.first || {steps: 0, output: 0};
      post({
        type: "decoded",
        id: m.id,
        summary: session.summary,
        window: session.window(0, first.steps),
        head: session.output(0, first.output),
      });
    } catch (err) {
      post({type: "failed", id: m.id, message: failureMessage(coder, err, step)});
    }
  }

  scope.onmessage = function (event) {
    var m = event.data;
    if (m.type === "code") {
      code(m);
    } else if (m.type === "decode") {
      decode(m);
    } else if (session) {
      post({type: "answer", id: m.id, value: scope.PaircodeSession.answer(session, m)});
    }
  };
}

self.PaircodeWorkerSource = self.PaircodeSessionSource + "(" + paircodeWorkerMain.toString() + ")(self);\n";
