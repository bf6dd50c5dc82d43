// The console's dialogue: its three lines (a window of them for a long
// phrase), the error line under them, and what a terminal would show.
"use strict";

(function (P) {
  var t = P.text;
  // Pairs shown in the dialogue's lines: the DOM holds one element a pair,
  // so a long phrase's lines are cut, and the pairs view pages through it.
  // About two heights of the console's box at a desktop's width: more is
  // laid out at each key and not seen.
  var kDialoguePairs = 512;
  var kTerminalShown = 160;

  var ui = {
    linePhrase: P.$("line-phrase"),
    lineCompressed: P.$("line-compressed"),
    lineCompressedRow: P.$("line-compressed-row"),
    restored: P.$("restored"),
    lineRestoredRow: P.$("line-restored-row"),
    error: P.$("error"),
    dialogueNote: P.$("dialogue-note"),
    terminalNote: P.$("terminal-note"),
  };

  function showError(message) {
    // The console's "paircode: ", once the coder that says it has loaded.
    ui.error.textContent = (P.state.coder ? P.state.coder.contract.messages.prefix : "") + message;
    ui.error.hidden = false;
  }

  function hideError() {
    if (!ui.error.hidden) {
      ui.error.hidden = true;
      ui.error.textContent = "";
    }
  }

  // What the phrase and restored lines were drawn from, so that a key that
  // leaves them as they were redraws neither.
  var drawnText = {phrase: null, restored: null};

  function drawText(line, name, bytes, pad) {
    var drawn = drawnText[name];
    if (drawn && drawn.pad === pad && t.sameBytes(drawn.bytes, bytes)) {
      return;
    }
    t.clear(line);
    t.appendBytes(line, bytes, {pad: pad});
    drawnText[name] = {bytes: bytes.slice(), pad: pad};
  }

  function clearLines() {
    t.clear(ui.linePhrase);
    t.clear(ui.lineCompressed);
    t.clear(ui.restored);
    drawnText = {phrase: null, restored: null};
    t.setNote(ui.dialogueNote, "");
    ui.terminalNote.textContent = "";
  }

  function stepKey(summary, step) {
    return step.pair + " " + step.kind + " " + step.code + " " + step.first + " " + step.second + " " +
      t.isPadPair(summary, step.pair);
  }

  function drawLines(summary, win) {
    var padIndex = summary.paddedSize > summary.phraseSize ? summary.paddedSize - 1 - 2 * win.from : -1;
    var phraseBytes = padIndex >= 0 && padIndex < win.phrase.length ? win.phrase.subarray(0, padIndex) : win.phrase;
    drawText(ui.linePhrase, "phrase", phraseBytes, undefined);
    t.reconcile(ui.lineCompressed, win.steps, function (step) {
      return stepKey(summary, step);
    }, function (step) {
      var padHere = t.isPadPair(summary, step.pair);
      if (step.kind === "repeat") {
        var chip = t.el("button", "chip code", t.hex2(step.code));
        chip.type = "button";
        chip.tabIndex = -1;
        chip.dataset.code = String(step.code);
        chip.dataset.pair = String(step.pair);
        chip.setAttribute("aria-label", "code " + t.hex2(step.code) + ": " + t.spokenPair(step.first, step.second, padHere));
        return chip;
      }
      var lit = t.el("span", "lit" + (step.kind === "full" ? " full" : ""));
      if (step.code !== null) {
        lit.dataset.code = String(step.code);
      }
      lit.dataset.pair = String(step.pair);
      t.appendBytes(lit, Uint8Array.of(step.first, step.second), {pad: padHere ? 1 : undefined});
      return lit;
    });
    P.roving.reset(ui.lineCompressed, "button");
    drawText(ui.restored, "restored", win.restored,
      padIndex >= 0 && padIndex < win.restored.length ? padIndex : undefined);

    var shownPairs = win.steps.length;
    t.setNote(
      ui.dialogueNote,
      shownPairs < summary.pairCount
        ? "The three lines show the first " + t.number(2 * shownPairs) + " of " + t.number(summary.paddedSize) +
            " characters; the pairs below page through all of them."
        : ""
    );
    var codes = win.steps.filter(function (s) {
      return s.kind === "repeat";
    }).length;
    if (codes) {
      var seen = "";
      win.steps.forEach(function (s) {
        if (s.kind !== "repeat") {
          seen += String.fromCharCode(s.first, s.second);
        }
      });
      var shown = seen.replace(/[\x00-\x1f\x7f]/g, "");
      t.setText(ui.terminalNote,
        "A UTF-8 terminal shows the compressed line as “" +
        (shown.length > kTerminalShown ? shown.slice(0, kTerminalShown) + "…" : shown) +
        "”: it draws nothing for the " + t.counted(codes, "code byte") +
        (shownPairs < summary.pairCount ? " of these lines." : "."));
    } else {
      t.setText(ui.terminalNote, summary.pairCount ? "No pair repeats, so the compressed line has no code byte." : "");
    }
    t.markChosen(ui.lineCompressed, P.state.chosen, P.state.chosenEntry);
    t.markStepped(ui.lineCompressed, P.state.step ? P.state.step.step.pair : null);
  }

  function show(coded) {
    hideError();
    ui.lineCompressedRow.hidden = false;
    ui.lineRestoredRow.hidden = false;
    if (!coded.summary.restoredMatches) {
      showError("the restored phrase differs from the padded phrase");
    }
    return coded.window(0, kDialoguePairs).then(function (win) {
      if (P.isShown(coded)) {
        drawLines(coded.summary, win);
      }
    });
  }

  // The console's message, and the prompt line with the refused byte marked.
  function refuse(refused) {
    clearLines();
    var context = refused.context;
    if (context.from > 0) {
      ui.linePhrase.appendChild(t.el("span", "elided", "…"));
    }
    t.appendBytes(ui.linePhrase, context.bytes, {mark: refused.position - 1 - context.from});
    if (context.from + context.bytes.length < refused.phraseSize) {
      ui.linePhrase.appendChild(t.el("span", "elided", "…"));
    }
    ui.lineCompressedRow.hidden = true;
    ui.lineRestoredRow.hidden = true;
    showError(refused.message);
  }

  function clear() {
    clearLines();
    hideError();
    ui.lineCompressedRow.hidden = false;
    ui.lineRestoredRow.hidden = false;
  }

  function choose(code, entry) {
    t.markChosen(ui.lineCompressed, code, entry);
  }

  // The stepper's pair in the compressed line, where its window holds it.
  function step(stepped) {
    t.markStepped(ui.lineCompressed, stepped ? stepped.step.pair : null);
  }

  // The console's prompt and labels, once the coder that has them has loaded.
  function showLabels(labels) {
    P.$("label-prompt").textContent = labels.prompt;
    P.$("label-compressed").textContent = labels.compressed;
    P.$("label-restored").textContent = labels.restored;
  }

  P.roving.make(ui.lineCompressed, "button");
  ui.lineCompressed.addEventListener("click", function (event) {
    var item = event.target.closest("button[data-code]");
    if (item) {
      P.choose(Number(item.dataset.code));
    }
  });

  P.dialogue = {
    show: show,
    refuse: refuse,
    clear: clear,
    choose: choose,
    step: step,
    showError: showError,
    hideError: hideError,
    showLabels: showLabels,
    linePairs: kDialoguePairs,
  };
  P.views.push(P.dialogue);
})(PaircodePage);
