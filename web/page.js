// The page: the console's dialogue for a typed phrase or a phrase from a
// file, its pairs, its table of codes and the decoder's view of any bytes.
"use strict";

(function () {
  // Pairs shown at a time in the pairs view, and in the dialogue's lines:
  // the DOM holds one element a pair, so a large phrase is shown a window at
  // a time while its sizes and table are shown whole.
  var kPagePairs = 512;
  var kDialoguePairs = 2048;
  // Decoder steps shown as rows; the result is shown whole.
  var kStepsShown = 1024;
  var kFirstCode = 0x80;
  var kCodeCount = 0x100 - kFirstCode;
  var kPad = 0x20;

  function $(id) {
    return document.getElementById(id);
  }

  var ui = {
    phrase: $("phrase"),
    file: $("phrase-file"),
    cutNote: $("cut-note"),
    progress: $("progress"),
    progressLabel: $("progress-label"),
    progressBar: $("progress-bar"),
    progressPhase: $("progress-phase"),
    cancel: $("cancel"),
    status: $("status"),
    linePhrase: $("line-phrase"),
    lineCompressed: $("line-compressed"),
    lineCompressedRow: $("line-compressed-row"),
    restored: $("restored"),
    lineRestoredRow: $("line-restored-row"),
    error: $("error"),
    dialogueNote: $("dialogue-note"),
    terminalNote: $("terminal-note"),
    phraseSize: $("phrase-size"),
    paddedSize: $("padded-size"),
    pairCount: $("pair-count"),
    compressedSize: $("compressed-size"),
    ratio: $("ratio"),
    phraseHuman: $("phrase-human"),
    compressedHuman: $("compressed-human"),
    hex: $("compressed-hex"),
    hexNote: $("hex-note"),
    copyHex: $("copy-hex"),
    toDecoder: $("to-decoder"),
    save: $("save"),
    actionStatus: $("action-status"),
    prevPage: $("prev-page"),
    nextPage: $("next-page"),
    pageInfo: $("page-info"),
    jumpForm: $("jump-form"),
    jumpOffset: $("jump-offset"),
    jumpStatus: $("jump-status"),
    pairs: $("pairs"),
    chosen: $("chosen"),
    fillNote: $("fill-note"),
    coderTable: $("coder-table"),
    sameNote: $("same-note"),
    decoderTable: $("decoder-table"),
    decodeInput: $("decode-input"),
    decodeError: $("decode-error"),
    decodeResult: $("decode-result"),
    decodeInSize: $("decode-in-size"),
    decodeOutSize: $("decode-out-size"),
    decodedHex: $("decoded-hex"),
    decodedText: $("decoded-text"),
    decodeSteps: $("decode-steps"),
    decodeNote: $("decode-note"),
    dropOverlay: $("drop-overlay"),
  };

  var state = {
    coder: null,
    // What is shown: {name, summary, cut, window(from, count) -> Promise,
    // blob() -> Promise, dispose()}, or null before the first phrase.
    view: null,
    pageFrom: 0,
    chosen: null,
    targetPair: null,
    // The file being coded: {worker, name}, or null.
    loading: null,
    // Bumped whenever what is shown changes, so that a late answer for an
    // earlier view is dropped.
    generation: 0,
  };

  // ---- Bytes as text -------------------------------------------------------

  function hex2(b) {
    return (b < 16 ? "0" : "") + b.toString(16);
  }

  function hexOf(bytes) {
    var parts = new Array(bytes.length);
    for (var i = 0; i < bytes.length; i++) {
      parts[i] = hex2(bytes[i]);
    }
    return parts.join(" ");
  }

  function isControl(b) {
    return b < 0x20 || b === 0x7f;
  }

  function el(tag, className, text) {
    var node = document.createElement(tag);
    if (className) {
      node.className = className;
    }
    if (text !== undefined) {
      node.textContent = text;
    }
    return node;
  }

  // A control character, kept as itself in the text (so that the text is the
  // byte string) and drawn as its hex value.
  function controlSpan(b) {
    var span = el("span", "ctl", String.fromCharCode(b));
    span.dataset.hex = hex2(b);
    span.title = "control character 0x" + hex2(b);
    return span;
  }

  // The length of the UTF-8 sequence that starts at bytes[i], or 0 where none
  // does.
  function utf8Length(bytes, i) {
    var b = bytes[i];
    var n = b >= 0xf0 && b <= 0xf4 ? 4 : b >= 0xe0 && b <= 0xef ? 3 : b >= 0xc2 && b <= 0xdf ? 2 : 0;
    if (n === 0 || i + n > bytes.length) {
      return 0;
    }
    for (var k = 1; k < n; k++) {
      if ((bytes[i + k] & 0xc0) !== 0x80) {
        return 0;
      }
    }
    return n;
  }

  var utf8 = new TextDecoder("utf-8");

  // Appends `bytes` to `parent` as the console's characters: printable ones
  // as text, control characters and bytes that are no character as marks.
  // opts.pad: index of the pad space; opts.mark: index of a byte to mark.
  function appendBytes(parent, bytes, opts) {
    opts = opts || {};
    var run = "";
    function flush() {
      if (run) {
        parent.appendChild(document.createTextNode(run));
        run = "";
      }
    }
    for (var i = 0; i < bytes.length; i++) {
      var b = bytes[i];
      var node = null;
      var width = 1;
      if (b >= 0x80) {
        width = utf8Length(bytes, i) || 1;
        node = width > 1 ? el("span", "wide", utf8.decode(bytes.subarray(i, i + width))) : el("span", "raw", hex2(b));
      } else if (i === opts.pad) {
        node = el("span", "pad", " ");
        node.title = "the pad space";
      } else if (isControl(b)) {
        node = controlSpan(b);
      }
      if (opts.mark !== undefined && opts.mark >= i && opts.mark < i + width) {
        var mark = el("mark", "refused");
        if (node) {
          mark.appendChild(node);
        } else {
          mark.textContent = String.fromCharCode(b);
        }
        node = mark;
      }
      if (node) {
        flush();
        parent.appendChild(node);
      } else {
        run += String.fromCharCode(b);
      }
      i += width - 1;
    }
    flush();
  }

  // A character of a pair as a person reads it aloud.
  function spoken(b, isPad) {
    if (isPad) {
      return "pad space";
    }
    if (b === 0x20) {
      return "space";
    }
    if (isControl(b) || b >= 0x80) {
      return "byte 0x" + hex2(b);
    }
    return String.fromCharCode(b);
  }

  function spokenPair(first, second, secondIsPad) {
    return spoken(first, false) + " " + spoken(second, secondIsPad);
  }

  // A pair's two characters, spaces and the pad made visible.
  function pairChars(first, second, secondIsPad) {
    var box = el("span", "chars");
    [first, second].forEach(function (b, i) {
      if (i === 1 && secondIsPad) {
        box.appendChild(el("span", "pad", " "));
      } else if (b === 0x20) {
        box.appendChild(el("span", "sp", " "));
      } else if (isControl(b) || b >= 0x80) {
        var c = el("span", "ctl");
        c.dataset.hex = hex2(b);
        box.appendChild(c);
      } else {
        box.appendChild(document.createTextNode(String.fromCharCode(b)));
      }
    });
    return box;
  }

  function quoted(b) {
    return b === 0x20 ? "space" : isControl(b) || b >= 0x80 ? "0x" + hex2(b) : "“" + String.fromCharCode(b) + "”";
  }

  function clear(node) {
    while (node.firstChild) {
      node.removeChild(node.firstChild);
    }
  }

  function setNote(node, text) {
    node.textContent = text || "";
    node.hidden = !text;
  }

  // ---- Moving between choosable items with the arrow keys ------------------

  // One tab stop for a group of items; the arrow keys, Home and End move
  // within it.
  function makeRoving(container, selector) {
    container.addEventListener("keydown", function (event) {
      var keys = ["ArrowLeft", "ArrowRight", "ArrowUp", "ArrowDown", "Home", "End"];
      if (keys.indexOf(event.key) < 0 || !event.target.matches(selector)) {
        return;
      }
      var items = Array.prototype.slice.call(container.querySelectorAll(selector));
      var at = items.indexOf(event.target);
      var to = at;
      if (event.key === "ArrowLeft" || event.key === "ArrowUp") {
        to = Math.max(0, at - 1);
      } else if (event.key === "ArrowRight" || event.key === "ArrowDown") {
        to = Math.min(items.length - 1, at + 1);
      } else if (event.key === "Home") {
        to = 0;
      } else {
        to = items.length - 1;
      }
      event.preventDefault();
      focusItem(container, selector, items[to]);
    });
    container.addEventListener("focusin", function (event) {
      if (event.target.matches(selector)) {
        setTabStop(container, selector, event.target);
      }
    });
  }

  function setTabStop(container, selector, item) {
    var old = container.querySelector(selector + '[tabindex="0"]');
    if (old && old !== item) {
      old.tabIndex = -1;
    }
    if (item) {
      item.tabIndex = 0;
    }
  }

  function focusItem(container, selector, item) {
    setTabStop(container, selector, item);
    if (item) {
      item.focus();
    }
  }

  // After a group is drawn anew: its first item is the tab stop.
  function resetTabStop(container, selector) {
    var first = container.querySelector(selector);
    if (first) {
      first.tabIndex = 0;
    }
  }

  // ---- Showing a coded phrase ----------------------------------------------

  // A size of a MiB or more in MiB as well, where its digits are hard to read.
  function inMiB(size) {
    return size >= 1 << 20 ? " (" + (size / (1 << 20)).toFixed(1) + " MiB)" : "";
  }

  function showSizes(summary) {
    ui.phraseHuman.textContent = inMiB(summary.phraseSize);
    ui.compressedHuman.textContent = inMiB(summary.compressedSize);
    ui.phraseSize.textContent = String(summary.phraseSize);
    ui.paddedSize.textContent = String(summary.paddedSize);
    ui.pairCount.textContent = String(summary.pairCount);
    ui.compressedSize.textContent = String(summary.compressedSize);
    ui.ratio.textContent = summary.phraseSize
      ? ((100 * summary.compressedSize) / summary.phraseSize).toFixed(1) + " % (" + summary.compressedSize + " of " +
          summary.phraseSize + " bytes)"
      : "– (no phrase)";
  }

  function showHex(summary) {
    ui.hex.textContent = hexOf(summary.compressedHead);
    var shown = summary.compressedHead.length;
    setNote(
      ui.hexNote,
      shown < summary.compressedSize
        ? "The first " + shown + " of " + summary.compressedSize + " bytes are shown; save them as a file to have them all."
        : ""
    );
    ui.copyHex.disabled = false;
    ui.toDecoder.disabled = false;
    ui.save.disabled = false;
  }

  function showTables(summary) {
    var table = summary.table;
    clear(ui.coderTable);
    table.entries.forEach(function (entry) {
      var row = el("tr");
      row.setAttribute("data-testid", "table-row");
      row.dataset.code = String(entry.code);
      var codeCell = el("td");
      var button = el("button", "chip code", hex2(entry.code));
      button.type = "button";
      button.tabIndex = -1;
      button.dataset.code = String(entry.code);
      button.setAttribute("aria-label", "code " + hex2(entry.code) + ": " + spokenPair(entry.first, entry.second, false));
      codeCell.appendChild(button);
      row.appendChild(codeCell);
      var pairCell = el("td", "pair-cell");
      pairCell.appendChild(pairChars(entry.first, entry.second, isPadPair(summary, entry.firstPair)));
      row.appendChild(pairCell);
      row.appendChild(el("td", "num", 2 * entry.firstPair + " (pair " + entry.firstPair + ")"));
      row.appendChild(el("td", "num", String(entry.uses)));
      ui.coderTable.appendChild(row);
    });
    resetTabStop(ui.coderTable, "button");
    var given = table.entries.length;
    if (table.fullAtPair !== null && table.fullAtPair !== undefined) {
      ui.fillNote.textContent =
        "All " + kCodeCount + " codes are given out: the table filled at pair " + table.fullAtPair + " (offset " +
        2 * table.fullAtPair + "). After that, " + table.literalAfterFull + " new pairs were written literally.";
    } else {
      ui.fillNote.textContent =
        given + " of " + kCodeCount + " codes given out" + (given ? "." : ": no pair yet.") +
        " The table fills at the " + kCodeCount + "th new pair.";
    }

    clear(ui.decoderTable);
    summary.decoderTable.forEach(function (entry) {
      var row = el("tr");
      row.dataset.code = String(entry.code);
      row.appendChild(el("td", "", "")).appendChild(el("span", "chip code", hex2(entry.code)));
      var pairCell = el("td", "pair-cell");
      // Only the literal pair that ends the bytes can hold the pad.
      var padHere = summary.paddedSize > summary.phraseSize && entry.at === summary.compressedSize - 1;
      pairCell.appendChild(pairChars(entry.first, entry.second, padHere));
      row.appendChild(pairCell);
      row.appendChild(el("td", "num", "byte " + entry.at));
      ui.decoderTable.appendChild(row);
    });
    var same = summary.decoderTable.length === table.entries.length &&
      summary.decoderTable.every(function (d, i) {
        var c = table.entries[i];
        return d.code === c.code && d.first === c.first && d.second === c.second;
      });
    ui.sameNote.textContent = same
      ? "The same " + given + " codes for the same pairs, rebuilt from the compressed bytes alone."
      : "Not the same as the coder's table.";
    ui.sameNote.className = same ? "note same" : "bad";
  }

  // Whether the pair `k` holds the pad space (the last pair of an odd phrase).
  function isPadPair(summary, k) {
    return summary.paddedSize > summary.phraseSize && k === summary.pairCount - 1;
  }

  function showDialogue(summary, win) {
    clear(ui.linePhrase);
    clear(ui.lineCompressed);
    clear(ui.restored);
    var padIndex = summary.paddedSize > summary.phraseSize ? summary.paddedSize - 1 - 2 * win.from : -1;
    var phraseBytes = padIndex >= 0 && padIndex < win.phrase.length ? win.phrase.subarray(0, padIndex) : win.phrase;
    appendBytes(ui.linePhrase, phraseBytes);
    win.steps.forEach(function (step) {
      var padHere = isPadPair(summary, step.pair);
      if (step.kind === "repeat") {
        var chip = el("button", "chip code", hex2(step.code));
        chip.type = "button";
        chip.tabIndex = -1;
        chip.dataset.code = String(step.code);
        chip.dataset.pair = String(step.pair);
        chip.setAttribute("aria-label", "code " + hex2(step.code) + ": " + spokenPair(step.first, step.second, padHere));
        ui.lineCompressed.appendChild(chip);
      } else {
        var lit = el("span", "lit" + (step.kind === "full" ? " full" : ""));
        if (step.code !== null) {
          lit.dataset.code = String(step.code);
        }
        lit.dataset.pair = String(step.pair);
        appendBytes(lit, Uint8Array.of(step.first, step.second), {pad: padHere ? 1 : undefined});
        ui.lineCompressed.appendChild(lit);
      }
    });
    resetTabStop(ui.lineCompressed, "button");
    appendBytes(ui.restored, win.restored, {pad: padIndex >= 0 && padIndex < win.restored.length ? padIndex : undefined});

    var shownPairs = win.steps.length;
    setNote(
      ui.dialogueNote,
      shownPairs < summary.pairCount
        ? "The three lines show the first " + 2 * shownPairs + " of " + summary.paddedSize +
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
      var kTerminalShown = 160;
      ui.terminalNote.textContent =
        "A UTF-8 terminal shows the compressed line as “" +
        (shown.length > kTerminalShown ? shown.slice(0, kTerminalShown) + "…" : shown) +
        "”: it draws nothing for the " + codes + (codes === 1 ? " code byte" : " code bytes") +
        (shownPairs < summary.pairCount ? " of these lines." : ".");
    } else {
      ui.terminalNote.textContent = summary.pairCount ? "No pair repeats, so the compressed line has no code byte." : "";
    }
  }

  function showPairs(summary, win) {
    clear(ui.pairs);
    win.steps.forEach(function (step) {
      var padHere = isPadPair(summary, step.pair);
      var choosable = step.kind !== "full";
      var item = el(choosable ? "button" : "span", "pair " + step.kind);
      if (choosable) {
        item.type = "button";
        item.tabIndex = -1;
        item.dataset.code = String(step.code);
      }
      item.dataset.pair = String(step.pair);
      item.appendChild(el("span", "off", String(step.offset)));
      item.appendChild(pairChars(step.first, step.second, padHere));
      var how = step.kind === "new" ? "new " + hex2(step.code) : step.kind === "repeat" ? hex2(step.code) : "literal";
      item.appendChild(el("span", "how", how));
      var words = step.kind === "new" ? "new, gets code " + hex2(step.code)
        : step.kind === "repeat" ? "repeat, written as code " + hex2(step.code)
        : "new after the table filled, written literally";
      item.setAttribute("aria-label", "offset " + step.offset + ": " + spokenPair(step.first, step.second, padHere) + ", " + words);
      if (step.pair === state.targetPair) {
        item.classList.add("target");
      }
      ui.pairs.appendChild(item);
    });
    resetTabStop(ui.pairs, "button");
    var last = win.from + win.steps.length - 1;
    ui.pageInfo.textContent = summary.pairCount
      ? "Pairs " + win.from + " to " + last + " of " + summary.pairCount + " (offsets " + 2 * win.from + " to " + (2 * last + 1) + ")"
      : "No pairs";
    ui.prevPage.disabled = win.from === 0;
    ui.nextPage.disabled = win.from + kPagePairs >= summary.pairCount;
    var target = ui.pairs.querySelector(".target");
    if (target) {
      target.scrollIntoView({block: "nearest"});
    }
  }

  function showPage(from) {
    var view = state.view;
    var generation = state.generation;
    state.pageFrom = from;
    return view.window(from, kPagePairs).then(function (win) {
      if (generation === state.generation && state.pageFrom === from) {
        showPairs(view.summary, win);
        markChosen();
      }
    });
  }

  // Shows a newly coded phrase; the one before is let go.
  function showView(view) {
    if (state.view && state.view !== view) {
      state.view.dispose();
    }
    state.view = view;
    state.generation++;
    state.chosen = null;
    state.targetPair = null;
    var generation = state.generation;
    var summary = view.summary;
    hideError();
    ui.lineCompressedRow.hidden = false;
    ui.lineRestoredRow.hidden = false;
    showCut(view.cut, view.name);
    showSizes(summary);
    showHex(summary);
    showTables(summary);
    ui.chosen.textContent = "";
    if (!summary.restoredMatches) {
      showError("the restored phrase differs from the padded phrase");
    }
    var dialogue = view.window(0, kDialoguePairs).then(function (win) {
      if (generation === state.generation) {
        showDialogue(summary, win);
      }
    });
    return Promise.all([dialogue, showPage(0)]);
  }

  function showCut(cut, name) {
    if (!cut) {
      setNote(ui.cutNote, "");
      return;
    }
    var what = name ? name + ": the phrase is the file's first line" : "The phrase is cut at its first line feed";
    setNote(
      ui.cutNote,
      what + ", up to the line feed at offset " + cut.lineFeedAt +
        (cut.droppedReturn ? " (the carriage return before it is dropped too)" : "") + "; the " + cut.bytesAfter +
        " bytes after it are not coded, as the console reads one line."
    );
  }

  function showError(message) {
    ui.error.textContent = "paircode: " + message;
    ui.error.hidden = false;
    ui.phrase.setAttribute("aria-invalid", "true");
  }

  function hideError() {
    ui.error.hidden = true;
    ui.error.textContent = "";
    ui.phrase.removeAttribute("aria-invalid");
  }

  // A phrase the coder refuses: the console's message, the prompt line with
  // the refused byte marked, and nothing coded.
  function showRefusal(refused, cut, name) {
    if (state.view) {
      state.view.dispose();
      state.view = null;
    }
    state.generation++;
    state.chosen = null;
    showCut(cut, name);
    clear(ui.linePhrase);
    var context = refused.context;
    if (context.from > 0) {
      ui.linePhrase.appendChild(el("span", "elided", "…"));
    }
    appendBytes(ui.linePhrase, context.bytes, {mark: refused.position - 1 - context.from});
    if (context.from + context.bytes.length < refused.phraseSize) {
      ui.linePhrase.appendChild(el("span", "elided", "…"));
    }
    ui.lineCompressedRow.hidden = true;
    ui.lineRestoredRow.hidden = true;
    clear(ui.lineCompressed);
    clear(ui.restored);
    showError(refused.message);
    setNote(ui.dialogueNote, "");
    ui.terminalNote.textContent = "";
    ui.phraseSize.textContent = String(refused.phraseSize);
    ui.phraseHuman.textContent = inMiB(refused.phraseSize);
    ui.compressedHuman.textContent = "";
    ["paddedSize", "pairCount", "compressedSize"].forEach(function (k) {
      ui[k].textContent = "–";
    });
    ui.ratio.textContent = "–";
    ui.hex.textContent = "";
    setNote(ui.hexNote, "");
    ui.copyHex.disabled = true;
    ui.toDecoder.disabled = true;
    ui.save.disabled = true;
    clear(ui.pairs);
    ui.pageInfo.textContent = "No pairs: the phrase is refused";
    ui.prevPage.disabled = true;
    ui.nextPage.disabled = true;
    clear(ui.coderTable);
    clear(ui.decoderTable);
    ui.fillNote.textContent = "";
    ui.sameNote.textContent = "";
    ui.chosen.textContent = "";
  }

  // ---- Choosing a code -------------------------------------------------------

  function choose(code) {
    state.chosen = code;
    var entry = state.view && state.view.summary.table.entries[code - kFirstCode];
    state.targetPair = null;
    markChosen();
    if (!entry) {
      ui.chosen.textContent = "";
      return;
    }
    var summary = state.view.summary;
    var pad = isPadPair(summary, entry.firstPair);
    var onPage = entry.firstPair >= state.pageFrom && entry.firstPair < state.pageFrom + kPagePairs;
    clear(ui.chosen);
    ui.chosen.appendChild(el("span", "chip code", hex2(code)));
    ui.chosen.appendChild(document.createTextNode(" stands for the pair "));
    ui.chosen.appendChild(pairChars(entry.first, entry.second, pad));
    ui.chosen.appendChild(document.createTextNode(
      ", first seen at offset " + 2 * entry.firstPair + " (pair " + entry.firstPair + ") and written as this code " +
        entry.uses + (entry.uses === 1 ? " time" : " times") + " after." + (onPage ? "" : " That pair is on another page: ")));
    if (!onPage) {
      var go = el("button", "link", "show it");
      go.type = "button";
      go.addEventListener("click", function () {
        jumpToPair(entry.firstPair);
      });
      ui.chosen.appendChild(go);
    }
  }

  function markChosen() {
    var code = state.chosen;
    document.querySelectorAll(".chosen, .first-seen").forEach(function (node) {
      node.classList.remove("chosen", "first-seen");
    });
    if (code === null) {
      return;
    }
    var entry = state.view && state.view.summary.table.entries[code - kFirstCode];
    document.querySelectorAll('[data-code="' + code + '"]').forEach(function (node) {
      node.classList.add("chosen");
      if (entry && node.dataset.pair === String(entry.firstPair)) {
        node.classList.add("first-seen");
      }
    });
  }

  function jumpToPair(k) {
    state.targetPair = k;
    showPage(Math.floor(k / kPagePairs) * kPagePairs).then(function () {
      var target = ui.pairs.querySelector('[data-pair="' + k + '"]');
      if (target && target.matches("button")) {
        focusItem(ui.pairs, "button", target);
      }
    });
  }

  [ui.lineCompressed, ui.pairs, ui.coderTable].forEach(function (group) {
    makeRoving(group, "button");
    group.addEventListener("click", function (event) {
      var item = event.target.closest("button[data-code]");
      if (item && group.contains(item)) {
        choose(Number(item.dataset.code));
        if (group === ui.coderTable) {
          var entry = state.view.summary.table.entries[Number(item.dataset.code) - kFirstCode];
          if (entry && (entry.firstPair < state.pageFrom || entry.firstPair >= state.pageFrom + kPagePairs)) {
            state.targetPair = entry.firstPair;
            showPage(Math.floor(entry.firstPair / kPagePairs) * kPagePairs);
          }
        }
      }
    });
  });

  ui.prevPage.addEventListener("click", function () {
    state.targetPair = null;
    showPage(Math.max(0, state.pageFrom - kPagePairs));
  });
  ui.nextPage.addEventListener("click", function () {
    state.targetPair = null;
    showPage(state.pageFrom + kPagePairs);
  });
  ui.jumpForm.addEventListener("submit", function (event) {
    event.preventDefault();
    var view = state.view;
    var offset = Number(ui.jumpOffset.value);
    if (!view || !view.summary.paddedSize) {
      ui.jumpStatus.textContent = "There are no pairs to go to.";
      return;
    }
    if (ui.jumpOffset.value === "" || !Number.isInteger(offset) || offset < 0 || offset >= view.summary.paddedSize) {
      ui.jumpStatus.textContent = "The offset must be a whole number from 0 to " + (view.summary.paddedSize - 1) + ".";
      ui.jumpOffset.setAttribute("aria-invalid", "true");
      return;
    }
    ui.jumpStatus.textContent = "";
    ui.jumpOffset.removeAttribute("aria-invalid");
    jumpToPair(Math.floor(offset / 2));
  });

  // ---- A typed phrase --------------------------------------------------------

  // The view of a session coded here, on the page's own thread.
  function localView(session, cut, name) {
    return {
      name: name,
      summary: session.summary,
      cut: cut,
      window: function (from, count) {
        return Promise.resolve(session.window(from, count));
      },
      blob: function () {
        return Promise.resolve(session.compressedBlob());
      },
      dispose: function () {
        session.free();
      },
      fileName: "phrase.paircode",
    };
  }

  var textEncoder = new TextEncoder();

  function codeTyped() {
    if (!state.coder) {
      return;
    }
    cancelLoading("");
    ui.status.textContent = "";
    var line = PaircodeSession.cutLine(textEncoder.encode(ui.phrase.value));
    var made;
    try {
      made = PaircodeSession.makeSession(state.coder, line.phrase, function () {});
    } catch (err) {
      showError((err && err.message) || "out of memory while compressing the phrase");
      return;
    }
    if (made.refused) {
      made.refused.phraseSize = line.phrase.length;
      showRefusal(made.refused, line.cut, "");
    } else {
      showView(localView(made, line.cut, ""));
    }
  }

  ui.phrase.addEventListener("input", codeTyped);
  // One line: Enter ends nothing and adds nothing, as a pasted line feed
  // would only be cut off again.
  ui.phrase.addEventListener("keydown", function (event) {
    if (event.key === "Enter") {
      event.preventDefault();
    }
  });

  // ---- A phrase from a file --------------------------------------------------

  var workerUrl = null;

  function newWorker() {
    if (!workerUrl) {
      workerUrl = URL.createObjectURL(
        new Blob([PaircodeCoder.source, "\n", PaircodeWorkerSource], {type: "text/javascript"}));
    }
    return new Worker(workerUrl);
  }

  // The view of a session that a worker holds.
  function workerView(worker, summary, cut, name) {
    var pending = new Map();
    var nextId = 1;
    worker.onmessage = function (event) {
      var m = event.data;
      var resolve = pending.get(m.id);
      if (resolve) {
        pending.delete(m.id);
        resolve(m.type === "window" ? m.window : m.blob);
      }
    };
    function ask(message) {
      return new Promise(function (resolve) {
        message.id = nextId++;
        pending.set(message.id, resolve);
        worker.postMessage(message);
      });
    }
    return {
      name: name,
      summary: summary,
      cut: cut,
      window: function (from, count) {
        return ask({type: "window", from: from, count: count});
      },
      blob: function () {
        return ask({type: "blob"});
      },
      dispose: function () {
        worker.terminate();
      },
      fileName: name + ".paircode",
    };
  }

  var phaseWords = {
    reading: "Step 1 of 3: reading",
    compressing: "Step 2 of 3: compressing",
    restoring: "Step 3 of 3: restoring",
  };

  function showProgress(m) {
    ui.progressPhase.textContent =
      phaseWords[m.phase] + (m.total ? " " + Math.floor((100 * m.done) / m.total) + " %" : "");
    if (m.phase === "reading" && m.total) {
      ui.progressBar.value = m.done / m.total;
    } else {
      ui.progressBar.removeAttribute("value");
    }
  }

  function loadFile(file) {
    if (!state.coder) {
      ui.status.textContent = "The coder is not loaded yet.";
      return;
    }
    cancelLoading("");
    var worker = newWorker();
    var loading = {worker: worker, name: file.name};
    state.loading = loading;
    ui.progressLabel.textContent = "Coding " + file.name + " (" + file.size + " bytes)";
    ui.progress.hidden = false;
    ui.progressBar.value = 0;
    ui.status.textContent = "";
    showProgress({phase: "reading", done: 0, total: file.size});
    worker.onmessage = function (event) {
      if (state.loading !== loading) {
        return;
      }
      var m = event.data;
      if (m.type === "progress") {
        showProgress(m);
        return;
      }
      state.loading = null;
      ui.progress.hidden = true;
      if (m.type === "coded") {
        // Said once its lines and pairs are drawn, which the worker sends after.
        var view = workerView(worker, m.summary, m.cut, file.name);
        showView(view).then(function () {
          if (state.view === view) {
            ui.status.textContent = "Coded " + file.name + ".";
          }
        });
      } else if (m.type === "refused") {
        worker.terminate();
        m.refused.phraseSize = m.cut ? m.cut.lineFeedAt - (m.cut.droppedReturn ? 1 : 0) : file.size;
        showRefusal(m.refused, m.cut, file.name);
      } else {
        worker.terminate();
        failLoad(file.name, m.message);
      }
    };
    worker.onerror = function (event) {
      event.preventDefault();
      if (state.loading === loading) {
        state.loading = null;
        ui.progress.hidden = true;
        worker.terminate();
        failLoad(file.name, /memory/i.test(event.message || "") ? "out of memory while coding the phrase" : event.message);
      }
    };
    worker.postMessage({type: "code", file: file});
  }

  // A file that could not be coded: its message, and the phrase shown before
  // stays as it was.
  function failLoad(name, message) {
    showError(message);
    ui.status.textContent = name + " was not coded; what is shown is the phrase before it.";
  }

  function cancelLoading(message) {
    if (!state.loading) {
      return;
    }
    var name = state.loading.name;
    state.loading.worker.terminate();
    state.loading = null;
    ui.progress.hidden = true;
    if (message !== "") {
      ui.status.textContent = "Cancelled: " + name + " was not coded; what is shown is the phrase before it.";
    }
  }

  ui.cancel.addEventListener("click", function () {
    cancelLoading();
    ui.file.focus();
  });
  ui.file.addEventListener("change", function () {
    if (ui.file.files.length) {
      loadFile(ui.file.files[0]);
    }
  });

  function hasFiles(event) {
    return event.dataTransfer && Array.prototype.indexOf.call(event.dataTransfer.types, "Files") >= 0;
  }
  var dragDepth = 0;
  document.addEventListener("dragenter", function (event) {
    if (hasFiles(event)) {
      dragDepth++;
      ui.dropOverlay.hidden = false;
    }
  });
  document.addEventListener("dragleave", function (event) {
    if (hasFiles(event) && --dragDepth <= 0) {
      dragDepth = 0;
      ui.dropOverlay.hidden = true;
    }
  });
  document.addEventListener("dragover", function (event) {
    if (hasFiles(event)) {
      event.preventDefault();
      event.dataTransfer.dropEffect = "copy";
    }
  });
  document.addEventListener("drop", function (event) {
    if (!hasFiles(event)) {
      return;
    }
    event.preventDefault();
    dragDepth = 0;
    ui.dropOverlay.hidden = true;
    if (event.dataTransfer.files.length) {
      loadFile(event.dataTransfer.files[0]);
    }
  });

  // ---- The compressed bytes: copy, hand on, save ---------------------------

  ui.copyHex.addEventListener("click", function () {
    var text = ui.hex.textContent;
    var done = function () {
      ui.actionStatus.textContent = "Copied " + state.view.summary.compressedHead.length + " bytes as hex.";
    };
    var fallback = function () {
      var range = document.createRange();
      range.selectNodeContents(ui.hex);
      var selection = window.getSelection();
      selection.removeAllRanges();
      selection.addRange(range);
      ui.actionStatus.textContent = "The hex is selected: press Ctrl+C to copy it.";
    };
    if (navigator.clipboard && navigator.clipboard.writeText) {
      navigator.clipboard.writeText(text).then(done, fallback);
    } else {
      fallback();
    }
  });

  ui.toDecoder.addEventListener("click", function () {
    ui.decodeInput.value = ui.hex.textContent;
    decodeBox();
    ui.decodeInput.focus();
    ui.decodeInput.scrollIntoView({block: "center"});
  });

  ui.save.addEventListener("click", function () {
    var view = state.view;
    if (!view) {
      return;
    }
    view.blob().then(function (blob) {
      var url = URL.createObjectURL(blob);
      var a = document.createElement("a");
      a.href = url;
      a.download = view.fileName;
      document.body.appendChild(a);
      a.click();
      a.remove();
      setTimeout(function () {
        URL.revokeObjectURL(url);
      }, 10000);
      ui.actionStatus.textContent = "Saved " + blob.size + " bytes as " + view.fileName + ".";
    });
  });

  // ---- The decoder view ------------------------------------------------------

  // Bytes from hex: two digits a byte, either case, with or without spaces
  // between bytes. Gives {bytes} or {error} naming where the text goes wrong.
  function parseHex(text) {
    var bad = /[^0-9a-fA-F\s]/.exec(text);
    if (bad) {
      return {error: "“" + bad[0] + "” at character " + (bad.index + 1) + " is not a hex digit."};
    }
    var groups = /\S+/g;
    var digits = "";
    var group;
    while ((group = groups.exec(text))) {
      if (group[0].length % 2) {
        return {
          error: "The group “" + group[0] + "” at character " + (group.index + 1) + " has an odd number of digits (" +
            group[0].length + "): a byte is two hex digits.",
        };
      }
      digits += group[0];
    }
    var bytes = new Uint8Array(digits.length / 2);
    for (var i = 0; i < bytes.length; i++) {
      bytes[i] = parseInt(digits.substr(2 * i, 2), 16);
    }
    return {bytes: bytes};
  }

  function byteCell(b) {
    var cell = el("td");
    if (b >= 0x80) {
      cell.appendChild(el("span", "chip code", hex2(b)));
    } else {
      cell.appendChild(el("span", "hexlit", hex2(b)));
      cell.appendChild(document.createTextNode(" " + quoted(b)));
    }
    return cell;
  }

  function describeStep(s) {
    if (s.kind === "open") {
      return "literal " + quoted(s.byte) + ": opens a pair";
    }
    if (s.kind === "close") {
      return "literal " + quoted(s.byte) + ": closes the pair (" + quoted(s.pair[0]) + ", " + quoted(s.pair[1]) +
        "), which " + (s.code !== null ? "gets code " + hex2(s.code) : "gets no code: all " + kCodeCount + " are given out");
    }
    if (s.kind === "code") {
      return "code " + hex2(s.byte) + ": writes " + quoted(s.pair[0]) + " " + quoted(s.pair[1]) +
        (s.dropped !== null ? "; the open pair (" + quoted(s.dropped) + " is closed without a code" : "");
    }
    return "code " + hex2(s.byte) + ": not given out yet, so it is skipped" +
      (s.open !== null ? "; the pair (" + quoted(s.open) + " stays open" : "");
  }

  function decodeBox() {
    if (!state.coder) {
      return;
    }
    var parsed = parseHex(ui.decodeInput.value);
    if (parsed.error) {
      ui.decodeError.textContent = parsed.error;
      ui.decodeError.hidden = false;
      ui.decodeInput.setAttribute("aria-invalid", "true");
      // No result stands beside bytes that are not what the box says.
      ui.decodeResult.hidden = true;
      ui.decodedHex.textContent = "";
      return;
    }
    ui.decodeError.hidden = true;
    ui.decodeError.textContent = "";
    ui.decodeInput.removeAttribute("aria-invalid");
    ui.decodeResult.hidden = false;
    var d = state.coder.decode(parsed.bytes);
    try {
      var restored = d.restored();
      ui.decodeInSize.textContent = String(d.inputSize);
      ui.decodeOutSize.textContent = String(d.outputSize);
      ui.decodedHex.textContent = hexOf(restored);
      clear(ui.decodedText);
      appendBytes(ui.decodedText, restored);
      clear(ui.decodeSteps);
      d.steps(0, kStepsShown).forEach(function (s) {
        var row = el("tr", "step " + s.kind);
        row.appendChild(el("td", "num", String(s.offset)));
        row.appendChild(byteCell(s.byte));
        row.appendChild(el("td", "", describeStep(s)));
        row.appendChild(el("td", "", s.open !== null ? "(" + quoted(s.open) : "–"));
        ui.decodeSteps.appendChild(row);
      });
      if (d.endsOpen !== null) {
        var end = el("tr", "step end");
        end.appendChild(el("td", "num", "end"));
        end.appendChild(el("td", "", ""));
        end.appendChild(el("td", "", "the open pair (" + quoted(d.endsOpen) + " is dropped; its character stays in the output"));
        end.appendChild(el("td", "", "–"));
        ui.decodeSteps.appendChild(end);
      }
      setNote(ui.decodeNote, d.inputSize > kStepsShown ? "The first " + kStepsShown + " of " + d.inputSize + " steps are shown." : "");
    } finally {
      d.free();
    }
  }

  ui.decodeInput.addEventListener("input", decodeBox);

  // ---- Start -----------------------------------------------------------------

  ui.copyHex.disabled = true;
  ui.toDecoder.disabled = true;
  ui.save.disabled = true;
  ui.prevPage.disabled = true;
  ui.nextPage.disabled = true;
  PaircodeCoder.load().then(
    function (coder) {
      state.coder = coder;
      document.documentElement.dataset.coder = coder.kernel;
      codeTyped();
      decodeBox();
    },
    function (err) {
      showError("the coder could not be loaded: " + ((err && err.message) || err));
    }
  );
})();
