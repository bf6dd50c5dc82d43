// The page: the console's dialogue for a typed phrase or a phrase from a
// file, its pairs, its table of codes and the decoder's view of any bytes.
// This file wires the views (view-*.js, each the show and the clear of one
// part of the page) to what is shown; it is the last of the page's scripts.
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
// `coded` is {name, summary, cut, window(from, count) -> Promise,
// step(pair, bytesShown) -> Promise, blob() -> Promise, dispose(), fileName}; `refused` is the coder's refusal
// with the phrase's size, its cut and its file's name ("" when typed).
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

  P.choose = function (code) {
    state.chosen = code;
    var entry = code === null || !state.coded ? null : state.coded.summary.table.entries[code - P.format.firstCode];
    state.chosenEntry = entry || null;
    P.views.forEach(function (view) {
      if (view.choose) {
        view.choose(code, state.chosenEntry);
      }
    });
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

  P.views.forEach(function (view) {
    view.clear();
  });
  P.decoder.clear();
  PaircodeCoder.load().then(
    function (coder) {
      state.coder = coder;
      P.format = coder.contract.format;
      P.dialogue.showLabels(coder.contract.labels);
      P.$("sample-first-code").textContent = P.text.hex2(P.format.firstCode);
      P.$("sample-next-code").textContent = P.text.hex2(P.format.firstCode + 1);
      document.documentElement.dataset.coder = coder.kernel;
      P.file.showLimit(coder);
      P.input.code();
      P.decoder.show();
    },
    function (err) {
      P.dialogue.showError("the coder could not be loaded: " + ((err && err.message) || err));
    }
  );
})(PaircodePage);
