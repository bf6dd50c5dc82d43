// The page: the console's dialogue for a typed phrase or a phrase from a
// file, its pairs, its table of codes and the decoder's view of any bytes.
// This file wires the views (view-*.js, each the show and the clear of one
// part of the page) to what is shown and to the coding client (coding.js):
// a view hands over what a person gave it, and only this file sends it to
// be coded and tells the views what came of it; it is the last of the
// page's scripts.
//
// A view of a coded phrase is an object in PaircodePage.views with
//   show(coded)      draws a newly coded phrase (may give a Promise, for
//                    what it asks of the coder's windows),
//   clear()          leaves its part as before any phrase,
//   refuse(refused)  optional: draws a phrase the coder refuses (without it
//                    the view is cleared),
//   choose(code, entry) optional: marks the chosen code (null: none).
//   step(stepped)    optional: marks the stepper's step where its window
//                    holds it (null: none); `stepped` is what the session's
//                    step() gives: {step, bytes, bytesFrom}.
// `coded` is a session of the coding client's (coding.js): {name, summary,
// cut, window(from, count) -> Promise, step(pair, bytesShown) -> Promise,
// blob() -> Promise, dispose(), fileName, ms}; `refused` is the coder's
// refusal with the phrase's size, its cut and its file's name ("" when
// typed).
"use strict";

(function (P) {
  var state = (P.state = {
    coder: null,
    // What is shown, or null (none yet, or a refused phrase).
    coded: null,
    // The chosen code and its entry in the coder's table, or null.
    chosen: null,
    chosenEntry: null,
    // The stepper's step shown, and the pair asked for last, or null.
    step: null,
    stepAsked: null,
  });
  var statusLine = P.$("status");

  // Whether `coded` is still what is shown: a late answer for an earlier
  // phrase is dropped.
  P.isShown = function (coded) {
    return state.coded === coded;
  };

  function letGo(next) {
    if (state.coded && state.coded !== next) {
      state.coded.dispose();
    }
    state.coded = next;
    state.chosen = null;
    state.chosenEntry = null;
    if (state.step) {
      stepped(null);
    }
    state.stepAsked = null;
  }

  function stepped(step) {
    state.step = step;
    P.views.forEach(function (view) {
      if (view.step) {
        view.step(step);
      }
    });
  }

  // Shows a newly coded phrase; the one before is let go.
  P.show = function (coded) {
    letGo(coded);
    return Promise.all(
      P.views.map(function (view) {
        return view.show(coded);
      })
    );
  };

  // Shows a phrase the coder refuses: nothing coded is left standing.
  P.refuse = function (refused) {
    letGo(null);
    P.views.forEach(function (view) {
      if (view.refuse) {
        view.refuse(refused);
      } else {
        view.clear();
      }
    });
  };

  // Marks `code` chosen in every view; with {reveal: true}, the pairs show
  // where its pair was first seen.
  P.choose = function (code, how) {
    state.chosen = code;
    var entry = code === null || !state.coded ? null : state.coded.summary.table.entries[code - P.format.firstCode];
    state.chosenEntry = entry || null;
    P.views.forEach(function (view) {
      if (view.choose) {
        view.choose(code, state.chosenEntry);
      }
    });
    if (how && how.reveal && state.chosenEntry) {
      P.pairs.reveal(state.chosenEntry.firstPair);
    }
  };

  // Steps to pair `pair` of what is shown (null: before the first), and
  // gives the step to every view that marks it once the session has it; an
  // answer for a pair asked before the last is dropped.
  P.stepTo = function (pair) {
    var coded = state.coded;
    state.stepAsked = pair;
    if (!coded || pair === null) {
      stepped(null);
      return Promise.resolve(null);
    }
    return coded.step(pair, P.stepper.bytesShown).then(function (step) {
      if (P.isShown(coded) && state.stepAsked === pair) {
        stepped(step);
      }
      return step;
    });
  };

  // The page's status line.
  P.status = function (text) {
    statusLine.textContent = text;
  };

  // The phrase being coded in the worker: {job, name}, or null.
  var coding = null;
  var phraseProgress = P.progress.make("progress", "code", function () {
    var name = stopCoding();
    if (name !== null) {
      P.status(P.words.cancelled(name));
      P.file.input.focus();
    }
  });

  // Stops the phrase being coded, if one is; gives its name ("" for a typed
  // one), or null.
  function stopCoding() {
    if (!coding) {
      return null;
    }
    var name = coding.name;
    coding.job.cancel();
    coding = null;
    phraseProgress.hide();
    return name;
  }

  // A phrase or file that was not coded: its words beside what it came from,
  // and the phrase shown before stays.
  function notCoded(name, message) {
    if (name) {
      P.file.fail(message);
    } else {
      P.input.fail(message);
    }
    P.status(P.words.notCoded(name));
  }

  // Codes `input`, {bytes} typed or {file, name}, and shows what comes of it.
  function codePhrase(input) {
    var name = input.file ? input.name : "";
    var size = input.file ? input.file.size : input.bytes.length;
    var there = P.coding.inWorker("code", input);
    var job = P.coding.code(input, function (m) {
      if (coding && coding.job === job) {
        phraseProgress.update(m);
      }
    });
    if (there) {
      coding = {job: job, name: name};
      phraseProgress.show(P.words.coding(name, size), input.file ? {phase: "reading", done: 0, total: size} : {phase: "compressing"});
      P.status("");
    }
    return job.done.then(function (r) {
      if (there) {
        if (!coding || coding.job !== job) {
          if (r.session) {
            r.session.dispose();
          }
          return;
        }
        coding = null;
        phraseProgress.hide();
      }
      if (r.session) {
        var coded = r.session;
        return P.show(coded).then(function () {
          if (P.isShown(coded) && there) {
            P.status(name ? P.words.coded(name, performance.now() - started) : P.words.typedCoded(performance.now() - started));
          }
        });
      }
      if (r.refused) {
        P.refuse(r.refused);
      } else if (r.tooLarge) {
        notCoded(name, P.words.tooLarge(name || "The typed phrase", r.tooLarge.size, r.tooLarge.largest));
      } else if (r.failed) {
        notCoded(name, state.coder.contract.messages.prefix + r.failed);
      }
    });
  }
  var started = 0;

  P.input.onPhrase = function (bytes) {
    if (!state.coder) {
      return;
    }
    // What is typed replaces a file being coded, and says so.
    var stopped = stopCoding();
    if (stopped !== null) {
      P.file.stopped(stopped);
    } else {
      P.status("");
    }
    started = performance.now();
    codePhrase({bytes: bytes});
  };

  function codeFile(file) {
    if (!state.coder) {
      P.status("The coder is not loaded yet.");
      return;
    }
    stopCoding();
    P.file.starting();
    started = performance.now();
    codePhrase({file: file, name: file.name});
  }
  P.file.onFile = codeFile;
  P.drop.onFile = codeFile;

  // The decoder's work: {job, input}, or null.
  var decoding = null;
  var decodeProgress = P.progress.make("decode-progress", "decode", function () {
    if (decoding) {
      decoding.job.cancel();
      P.decoder.focusSource();
    }
  });

  P.decoder.onInput = function (input) {
    if (decoding) {
      decoding.job.cancel();
      decoding = null;
    }
    decodeProgress.hide();
    var size = input.file ? input.file.size : input.bytes.length;
    var there = P.coding.inWorker("decode", input);
    var job = P.coding.decode(input, P.decoder.first, function (m) {
      if (decoding && decoding.job === job) {
        decodeProgress.update(m);
      }
    });
    var mine = (decoding = {job: job, input: input});
    if (there) {
      P.decoder.working();
      decodeProgress.show(P.words.decoding(input.name, size),
        input.file ? {phase: "reading", done: 0, total: size} : {phase: "decoding"});
    }
    return job.done.then(function (r) {
      if (decoding !== mine) {
        if (r.session) {
          r.session.dispose();
        }
        return;
      }
      decoding = null;
      decodeProgress.hide();
      if (r.session) {
        return P.decoder.show(r.session);
      }
      if (r.cancelled) {
        P.decoder.cancelled(P.words.decodeCancelled(input.name, size));
      } else if (r.tooLarge) {
        P.decoder.fail(P.words.tooLarge(input.name || "The bytes", r.tooLarge.size, r.tooLarge.largest));
      } else {
        P.decoder.fail(state.coder.contract.messages.prefix + r.failed);
      }
    });
  };

  // "Decode these bytes": the bytes shown, as hex where the hex holds them
  // all and the phrase was typed, else as the file that Save writes (hex of
  // more could be past what a string holds).
  P.bytes.onDecode = function (hexShown) {
    var coded = state.coded;
    if (coded && (coded.name || coded.summary.compressedSize > PaircodeSession.hexShown)) {
      return coded.blob().then(function (blob) {
        return P.decoder.takeFile(blob, coded.fileName);
      });
    }
    return P.decoder.takeHex(hexShown);
  };
  // And back: to the phrase, where the bytes came from.
  P.decoder.onBack = function () {
    P.$("input").scrollIntoView({block: "start"});
    P.input.box.focus({preventScroll: true});
  };

  P.views.forEach(function (view) {
    view.clear();
  });
  P.decoder.clear();
  PaircodeCoder.load().then(
    function (coder) {
      state.coder = coder;
      P.coding.start(coder);
      P.format = coder.contract.format;
      P.dialogue.showLabels(coder.contract.labels);
      P.$("sample-first-code").textContent = P.text.hex2(P.format.firstCode);
      P.$("sample-next-code").textContent = P.text.hex2(P.format.firstCode + 1);
      document.documentElement.dataset.coder = coder.kernel;
      P.file.showLimit(P.coding.largest());
      P.input.code();
      P.decoder.fromBox();
    },
    function (err) {
      P.dialogue.showError("the coder could not be loaded: " + ((err && err.message) || err));
    }
  );
})(PaircodePage);
