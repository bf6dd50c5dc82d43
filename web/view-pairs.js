// The pairs of the padded phrase, a page at a time, with the pager, the
// offset to go to, and the note on the chosen code.
"use strict";

(function (P) {
  var t = P.text;
  // Pairs shown at a time: the DOM holds one element a pair, so a large
  // phrase is shown a page at a time while its sizes and table are whole.
  var kPagePairs = 512;

  var ui = {
    prevPage: P.$("prev-page"),
    nextPage: P.$("next-page"),
    pageInfo: P.$("page-info"),
    jumpForm: P.$("jump-form"),
    jumpOffset: P.$("jump-offset"),
    jumpStatus: P.$("jump-status"),
    pairs: P.$("pairs"),
    chosen: P.$("chosen"),
  };

  var pageFrom = 0;
  // The pair to mark as the one gone to, or null.
  var targetPair = null;

  function onPage(k) {
    return k >= pageFrom && k < pageFrom + kPagePairs;
  }

  function pairKey(summary, step) {
    return step.pair + " " + step.kind + " " + step.code + " " + step.first + " " + step.second + " " +
      t.isPadPair(summary, step.pair) + " " + (step.pair === targetPair);
  }

  function drawPairs(summary, win) {
    t.reconcile(ui.pairs, win.steps, function (step) {
      return pairKey(summary, step);
    }, function (step) {
      var padHere = t.isPadPair(summary, step.pair);
      // A pair written literally after the table filled stands for no code:
      // its button chooses nothing, but the arrow keys and a jump to its
      // offset reach it as any other pair.
      var item = t.el("button", "pair " + step.kind);
      item.type = "button";
      item.tabIndex = -1;
      if (step.kind === "full") {
        item.setAttribute("aria-disabled", "true");
      } else {
        item.dataset.code = String(step.code);
      }
      item.dataset.pair = String(step.pair);
      item.appendChild(t.el("span", "off", t.number(step.offset)));
      item.appendChild(t.pairChars(step.first, step.second, padHere));
      var how = step.kind === "new" ? "new " + t.hex2(step.code) : step.kind === "repeat" ? t.hex2(step.code) : "literal";
      item.appendChild(t.el("span", "how", how));
      var words = step.kind === "new" ? "new, gets code " + t.hex2(step.code)
        : step.kind === "repeat" ? "repeat, written as code " + t.hex2(step.code)
        : "new after the table filled, written literally";
      item.setAttribute("aria-label", "offset " + t.number(step.offset) + ": " + t.spokenPair(step.first, step.second, padHere) + ", " + words);
      if (step.pair === targetPair) {
        item.classList.add("target");
      }
      return item;
    });
    P.roving.reset(ui.pairs, "button");
    var last = win.from + win.steps.length - 1;
    var n = t.number;
    var offsets = " (offsets " + n(2 * win.from) + " to " + n(2 * last + 1) + ")";
    t.setText(ui.pageInfo, !summary.pairCount ? "No pairs"
      : summary.pairCount === 1 ? "Pair 0 of 1" + offsets
      : "Pairs " + n(win.from) + " to " + n(last) + " of " + n(summary.pairCount) + offsets);
    ui.prevPage.disabled = win.from === 0;
    ui.nextPage.disabled = win.from + kPagePairs >= summary.pairCount;
    var target = ui.pairs.querySelector(".target");
    if (target) {
      target.scrollIntoView({block: "nearest"});
    }
    t.markChosen(ui.pairs, P.state.chosen, P.state.chosenEntry);
    t.markStepped(ui.pairs, P.state.step ? P.state.step.step.pair : null);
  }

  function showPage(from) {
    var coded = P.state.coded;
    pageFrom = from;
    return coded.window(from, kPagePairs).then(function (win) {
      if (P.isShown(coded) && pageFrom === from) {
        drawPairs(coded.summary, win);
      }
    });
  }

  function pageOf(k) {
    return Math.floor(k / kPagePairs) * kPagePairs;
  }

  // Shows the page of pair `k`, marks it and gives it the focus.
  function jumpToPair(k) {
    targetPair = k;
    showPage(pageOf(k)).then(function () {
      var target = ui.pairs.querySelector('[data-pair="' + k + '"]');
      if (target) {
        P.roving.focus(ui.pairs, "button", target);
      }
    });
  }

  // Shows the page of pair `k` where it is not on this one, and marks it.
  function reveal(k) {
    if (!onPage(k)) {
      targetPair = k;
      showPage(pageOf(k));
    }
  }

  function clearJump() {
    ui.jumpStatus.textContent = "";
    ui.jumpOffset.removeAttribute("aria-invalid");
  }

  function show(coded) {
    targetPair = null;
    ui.chosen.textContent = "";
    clearJump();
    return showPage(0);
  }

  function clear() {
    pageFrom = 0;
    targetPair = null;
    t.clear(ui.pairs);
    ui.pageInfo.textContent = "";
    ui.prevPage.disabled = true;
    ui.nextPage.disabled = true;
    ui.chosen.textContent = "";
    clearJump();
  }

  function refuse() {
    clear();
    ui.pageInfo.textContent = "No pairs: the phrase is refused";
  }

  function choose(code, entry) {
    targetPair = null;
    t.markChosen(ui.pairs, code, entry);
    if (!entry) {
      ui.chosen.textContent = "";
      return;
    }
    var summary = P.state.coded.summary;
    var pad = t.isPadPair(summary, entry.firstPair);
    var here = onPage(entry.firstPair);
    t.clear(ui.chosen);
    ui.chosen.appendChild(t.el("span", "chip code", t.hex2(code)));
    ui.chosen.appendChild(document.createTextNode(" stands for the pair “"));
    ui.chosen.appendChild(t.pairChars(entry.first, entry.second, pad));
    ui.chosen.appendChild(document.createTextNode(
      "”, first seen at offset " + t.number(2 * entry.firstPair) + " (pair " + t.number(entry.firstPair) + ") and written as this code " +
        t.counted(entry.uses, "time") + " after." + (here ? "" : " That pair is on another page: ")));
    if (!here) {
      var go = t.el("button", "link", "show it");
      go.type = "button";
      go.addEventListener("click", function () {
        jumpToPair(entry.firstPair);
      });
      ui.chosen.appendChild(go);
    }
  }

  P.roving.make(ui.pairs, "button");
  ui.pairs.addEventListener("click", function (event) {
    var item = event.target.closest("button[data-code]");
    if (item) {
      P.choose(Number(item.dataset.code));
    }
  });
  ui.prevPage.addEventListener("click", function () {
    targetPair = null;
    showPage(Math.max(0, pageFrom - kPagePairs));
  });
  ui.nextPage.addEventListener("click", function () {
    targetPair = null;
    showPage(pageFrom + kPagePairs);
  });
  ui.jumpForm.addEventListener("submit", function (event) {
    event.preventDefault();
    var coded = P.state.coded;
    var offset = Number(ui.jumpOffset.value);
    if (!coded || !coded.summary.paddedSize) {
      ui.jumpStatus.textContent = "There are no pairs to go to.";
      return;
    }
    if (ui.jumpOffset.value === "" || !Number.isInteger(offset) || offset < 0 || offset >= coded.summary.paddedSize) {
      ui.jumpStatus.textContent = "The offset must be a whole number from 0 to " + t.number(coded.summary.paddedSize - 1) + ".";
      ui.jumpOffset.setAttribute("aria-invalid", "true");
      return;
    }
    clearJump();
    jumpToPair(Math.floor(offset / 2));
  });

  // The stepper's pair, where this page holds it.
  function step(stepped) {
    t.markStepped(ui.pairs, stepped ? stepped.step.pair : null);
  }

  P.pairs = {show: show, refuse: refuse, clear: clear, choose: choose, step: step, reveal: reveal, pagePairs: kPagePairs};
  P.views.push(P.pairs);
})(PaircodePage);
