// The page's one coding client: it decides where a phrase is coded or bytes
// are decoded (here, on the page's own thread, or in the worker), starts the
// worker and names every message to it, hears the work's progress, takes a
// cancel, and gives every view a session of one shape, wherever it lives:
//
//   {summary, window(from, count) -> Promise, output(from, to) -> Promise
//    (a decoding's result), step(pair, bytesShown) -> Promise (a coded
//    phrase's pair for the stepper), blob() -> Promise (the bytes to save),
//    dispose(), ms (how long the work took), and for a coded phrase name,
//    cut and fileName}.
//
// A job is {done: Promise, cancel()}; `done` gives {session}, {refused} (a
// phrase the coder refuses), {failed: message} (the console's words),
// {tooLarge: {size, largest}} (past the page's limit, before any of it was
// read) or {cancelled: true}.
"use strict";

(function (P) {
  // Up to these many bytes are worked on here, between two frames; more go
  // to the worker. A byte decoded costs more than a byte coded: each one is
  // a step of its own, and the result is up to twice the input.
  var kHere = {code: 1 << 18, decode: 1 << 16};

  var coder = null;
  // The largest phrase a fresh module codes, as the page states it: a larger
  // file is refused before a worker starts on it.
  var largest = Infinity;
  var workerUrl = null;
  // Every message to a worker is named by one count, so that an answer is
  // never taken for another's.
  var nextId = 1;

  function start(loaded) {
    coder = loaded;
    largest = loaded.largestPhrase();
    spare = newWorker();
  }

  function inWorker(kind, input) {
    return Boolean(input.file) || input.bytes.length >= kHere[kind];
  }

  // A worker started ahead, its module loading, so that a job does not wait
  // for one: each job takes it, and the next is started behind it.
  var spare = null;

  function newWorker() {
    if (!workerUrl) {
      workerUrl = URL.createObjectURL(
        new Blob([PaircodeCoder.source, "\n", PaircodeWorkerSource], {type: "text/javascript"}));
    }
    return new Worker(workerUrl);
  }

  function takeWorker() {
    var worker = spare || newWorker();
    spare = null;
    setTimeout(function () {
      if (!spare) {
        spare = newWorker();
      }
    }, 0);
    return worker;
  }

  // One worker for one job, and then for the windows of the session it holds.
  function Channel(onProgress) {
    var worker = takeWorker();
    var pending = new Map();
    var ended = false;
    var jobId = 0;
    function end(answer) {
      ended = true;
      worker.terminate();
      pending.forEach(function (resolve) {
        resolve(answer);
      });
      pending.clear();
    }
    worker.onmessage = function (event) {
      var m = event.data;
      if (m.type === "progress") {
        if (m.id === jobId && onProgress) {
          onProgress(m);
        }
        return;
      }
      var resolve = pending.get(m.id);
      if (resolve) {
        pending.delete(m.id);
        resolve(m);
      }
    };
    worker.onerror = function (event) {
      event.preventDefault();
      // Memory that could not be had where no JavaScript catches it.
      var words = coder.contract.messages;
      end({type: "failed", message: /memory/i.test(event.message || "")
        ? coder.outOfMemoryWhile(words.compressingThePhrase) : event.message || String(event)});
    };
    this.ask = function (message, transfer) {
      if (ended) {
        return Promise.resolve({type: "cancelled"});
      }
      message.id = nextId++;
      if (message.type === "code" || message.type === "decode") {
        jobId = message.id;
      }
      return new Promise(function (resolve) {
        pending.set(message.id, resolve);
        worker.postMessage(message, transfer || []);
      });
    };
    this.end = function () {
      if (!ended) {
        end({type: "cancelled"});
      }
    };
  }

  // The one shape of a session: `ask(request)` answers a request of
  // PaircodeSession.answer's with a Promise, wherever the session is.
  function shaped(summary, ask, dispose, ms) {
    return {
      summary: summary,
      ms: ms,
      window: function (from, count) {
        return ask({type: "window", from: from, count: count});
      },
      output: function (from, to) {
        return ask({type: "output", from: from, to: to});
      },
      // A coded phrase's pair as the stepper shows it (the session's step()).
      step: function (pair, bytesShown) {
        return ask({type: "step", pair: pair, bytesShown: bytesShown});
      },
      blob: function () {
        return ask({type: "blob"});
      },
      dispose: dispose,
    };
  }

  function here(session, ms) {
    return shaped(session.summary, function (request) {
      return Promise.resolve(PaircodeSession.answer(session, request));
    }, function () {
      session.free();
    }, ms);
  }

  function inChannel(channel, summary, ms, first) {
    return shaped(summary, function (request) {
      // What is drawn first came with the answer, saving a round trip.
      var early = first && first[request.type];
      if (early && early.from === request.from && (early.count === request.count || early.to === request.to)) {
        return Promise.resolve(early.value);
      }
      return channel.ask(request).then(function (m) {
        return m.value;
      });
    }, channel.end, ms);
  }

  function now() {
    return performance.now();
  }

  // A job whose answer is already known.
  function known(answer) {
    return {done: Promise.resolve(answer), cancel: function () {}};
  }

  function failedHere(err, step) {
    return {failed: (err && err.message) || coder.outOfMemoryWhile(step)};
  }

  // Codes a phrase: `input` is {bytes} (typed, the box's whole text, cut here
  // to its line) or {file, name}. `onProgress` hears the worker's phases.
  function code(input, onProgress) {
    var started = now();
    var name = input.file ? input.name : "";
    var fileName = (name || "phrase") + ".paircode";
    function coded(session, cut) {
      session.name = name;
      session.cut = cut;
      session.fileName = fileName;
      return {session: session};
    }
    if (!inWorker("code", input)) {
      var line = PaircodeSession.cutLine(input.bytes);
      var made;
      try {
        made = PaircodeSession.makeSession(coder, line.phrase, function () {});
      } catch (err) {
        return known(failedHere(err, coder.contract.messages.compressingThePhrase));
      }
      if (made.refused) {
        made.refused.phraseSize = line.phrase.length;
        made.refused.cut = line.cut;
        made.refused.name = "";
        return known({refused: made.refused});
      }
      return known(coded(here(made, now() - started), line.cut));
    }
    var size = input.file ? input.file.size : input.bytes.length;
    if (size > largest) {
      return known({tooLarge: {size: size, largest: largest}});
    }
    var channel = new Channel(onProgress);
    var asked = input.file
      ? channel.ask({type: "code", file: input.file})
      : channel.ask({type: "code", bytes: input.bytes}, [input.bytes.buffer]);
    return {
      done: asked.then(function (m) {
        // The worker has given out what the page keeps, and ends: the page's
        // own module holds the compressed bytes alone.
        channel.end();
        if (m.type === "coded") {
          try {
            var view = PaircodeSession.viewSession(coder, m.released);
          } catch (err) {
            return failedHere(err, coder.contract.messages.restoringThePhrase);
          }
          return coded(here(view, now() - started), m.cut);
        }
        if (m.type === "refused") {
          m.refused.phraseSize = m.phraseSize;
          m.refused.cut = m.cut;
          m.refused.name = name;
          return {refused: m.refused};
        }
        return m.type === "cancelled" ? {cancelled: true} : {failed: m.message};
      }),
      cancel: channel.end,
    };
  }

  // Decodes bytes: `input` is {bytes} or {file, name}; `first` is how much of
  // the steps and of the result the view draws first, sent with the answer.
  function decode(input, first, onProgress) {
    var started = now();
    if (!inWorker("decode", input)) {
      try {
        return known({session: here(PaircodeSession.makeDecoderSession(coder, input.bytes), now() - started)});
      } catch (err) {
        return known(failedHere(err, coder.contract.messages.restoringThePhrase));
      }
    }
    var size = input.file ? input.file.size : input.bytes.length;
    if (size > largest) {
      return known({tooLarge: {size: size, largest: largest}});
    }
    var channel = new Channel(onProgress);
    var counts = {steps: first.steps, output: first.output};
    var asked = input.file
      ? channel.ask({type: "decode", file: input.file, first: counts})
      : channel.ask({type: "decode", bytes: input.bytes, first: counts}, [input.bytes.buffer]);
    return {
      done: asked.then(function (m) {
        if (m.type !== "decoded") {
          channel.end();
          return m.type === "cancelled" ? {cancelled: true} : {failed: m.message};
        }
        return {
          session: inChannel(channel, m.summary, now() - started, {
            window: {from: 0, count: first.steps, value: m.window},
            output: {from: 0, to: first.output, value: m.head},
          }),
        };
      }),
      cancel: channel.end,
    };
  }

  P.coding = {
    start: start,
    code: code,
    decode: decode,
    largest: function () {
      return largest;
    },
    inWorker: inWorker,
  };
})(PaircodePage);
