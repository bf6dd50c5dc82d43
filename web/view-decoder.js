// The decoder's view of any bytes, typed as hex or read from a file (the
// bytes that "save" wrote): its sizes and its table in full, and a window at
// a time of what it does with each byte and of its result, which can be
// copied as hex and saved as bytes. What it is given goes to page.js, which
// decodes it (in the worker, with its progress here, where it is large) and
// hands back the session to draw, or the words of its failure.
"use strict";

(function (P) {
  var t = P.text;
  // Decoder steps shown as rows at a time.
  var kStepsShown = 256;
  // The result shown as hex, and as text, from its first byte.
  var kHexShown = 4096;
  var kTextShown = 1024;

  var ui = {
    decodeInput: P.$("decode-input"),
    sourceRow: P.$("decode-source-row"),
    source: P.$("decode-source"),
    back: P.$("back-to-phrase"),
    time: P.$("decode-time"),
    copy: P.$("copy-result"),
    save: P.$("save-result"),
    resultStatus: P.$("result-status"),
    decodeResult: P.$("decode-result"),
    decodeInSize: P.$("decode-in-size"),
    decodeOutSize: P.$("decode-out-size"),
    decodedHex: P.$("decoded-hex"),
    decodedText: P.$("decoded-text"),
    decodeSteps: P.$("decode-steps"),
    decodeNote: P.$("decode-note"),
  };

  // What this view adds to the page's own elements: a file input, the steps'
  // window and its buttons, the result's note, and the decoder's table.
  function addControls() {
    var row = t.el("div", "file-row");
    var label = t.el("label", "", "Or the bytes of a file, as “Save the bytes as a file” wrote them");
    label.htmlFor = "decode-file";
    ui.decodeFile = t.el("input");
    ui.decodeFile.type = "file";
    ui.decodeFile.id = "decode-file";
    ui.decodeFile.setAttribute("data-testid", "decode-file");
    row.appendChild(label);
    row.appendChild(ui.decodeFile);
    ui.decodeInput.parentNode.insertBefore(row, ui.sourceRow);
    ui.boxError = P.errors.place("decode-error", ui.decodeInput, ui.decodeInput);
    ui.fileError = P.errors.place("decode-file-error", row, ui.decodeFile);

    ui.resultNote = t.el("p", "note");
    ui.resultNote.hidden = true;
    var stepsBox = ui.decodeSteps.closest(".steps-box");
    stepsBox.parentNode.insertBefore(ui.resultNote, stepsBox);

    var nav = t.el("div", "actions");
    ui.earlier = t.el("button", "", "Earlier steps");
    ui.later = t.el("button", "", "Later steps");
    ui.earlier.type = ui.later.type = "button";
    nav.appendChild(ui.earlier);
    nav.appendChild(ui.later);
    ui.decodeNote.parentNode.insertBefore(nav, ui.decodeNote.nextSibling);
    // The result of the steps shown, from where they start writing it.
    ui.windowOut = t.el("p", "note");
    ui.windowOut.id = "decode-window-out";
    ui.windowOut.hidden = true;
    nav.parentNode.insertBefore(ui.windowOut, nav.nextSibling);

    var tableBox = t.el("div", "scroll");
    tableBox.tabIndex = 0;
    tableBox.setAttribute("role", "region");
    tableBox.setAttribute("aria-labelledby", "decode-table-caption");
    var table = t.el("table", "codes");
    var caption = t.el("caption", "", "The codes as the decoder gave them out");
    caption.id = "decode-table-caption";
    table.appendChild(caption);
    var head = t.el("thead");
    var headRow = t.el("tr");
    ["Code", "Pair", "Given at byte"].forEach(function (name) {
      var th = t.el("th", "", name);
      th.scope = "col";
      headRow.appendChild(th);
    });
    head.appendChild(headRow);
    table.appendChild(head);
    ui.table = t.el("tbody");
    ui.table.id = "decode-table";
    table.appendChild(ui.table);
    tableBox.appendChild(table);
    nav.parentNode.insertBefore(tableBox, nav.nextSibling);
  }
  addControls();

  // Bytes from hex: two digits a byte, either case, with or without spaces
  // between bytes. Gives {bytes} or {error} naming where the text goes wrong.
  // One pass over the characters, so that hex of some MiB parses within a
  // frame or two.
  var kDigit = new Int8Array(128).fill(-1);
  "0123456789abcdef".split("").forEach(function (c, v) {
    kDigit[c.charCodeAt(0)] = v;
    kDigit[c.toUpperCase().charCodeAt(0)] = v;
  });

  function parseHex(text) {
    var bytes = new Uint8Array(text.length >> 1);
    var n = 0;
    var groupAt = -1;
    var high = -1;
    for (var i = 0; i <= text.length; i++) {
      var c = i < text.length ? text.charCodeAt(i) : 0x20;
      var v = c < 128 ? kDigit[c] : -1;
      if (v >= 0) {
        if (groupAt < 0) {
          groupAt = i;
        }
        if (high < 0) {
          high = v;
        } else {
          bytes[n++] = (high << 4) | v;
          high = -1;
        }
        continue;
      }
      if (c !== 0x20 && !(c >= 0x09 && c <= 0x0d) && !/\s/.test(text[i])) {
        return {error: "“" + text[i] + "” at character " + (i + 1) + " is not a hex digit."};
      }
      if (high >= 0) {
        var group = text.slice(groupAt, i);
        return {
          error: "The group “" + group + "” at character " + (groupAt + 1) + " has an odd number of digits (" +
            group.length + "): a byte is two hex digits.",
        };
      }
      groupAt = -1;
    }
    return {bytes: bytes.subarray(0, n)};
  }

  function byteCell(b) {
    var cell = t.el("td");
    if (b >= P.state.coder.contract.format.codeBit) {
      cell.appendChild(t.el("span", "chip code", t.hex2(b)));
    } else {
      cell.appendChild(t.el("span", "hexlit", t.hex2(b)));
      cell.appendChild(document.createTextNode(" " + t.quoted(b)));
    }
    return cell;
  }

  function describeStep(s) {
    var q = t.quoted;
    if (s.kind === "open") {
      return "literal " + q(s.byte) + ": opens a pair";
    }
    if (s.kind === "close") {
      return "literal " + q(s.byte) + ": closes the pair (" + q(s.pair[0]) + ", " + q(s.pair[1]) + "), which " +
        (s.code !== null ? "gets code " + t.hex2(s.code)
          : "gets no code: all " + P.state.coder.contract.format.codeCount + " are given out");
    }
    if (s.kind === "code") {
      return "code " + t.hex2(s.byte) + ": writes " + q(s.pair[0]) + " " + q(s.pair[1]) +
        (s.dropped !== null ? "; the pair opened by " + q(s.dropped) + " is closed without a code" : "");
    }
    return "code " + t.hex2(s.byte) + ": not given out yet, so it is skipped" +
      (s.open !== null ? "; the pair (" + q(s.open) + " stays open" : "");
  }

  // The decoding shown: a session of the coding client's, or null; and the
  // first step of its window.
  var shown = null;
  var windowFrom = 0;
  // What it decodes: {name} of a file, or {name: ""} for the box's hex.
  var source = {name: ""};

  function letGo() {
    if (shown) {
      shown.dispose();
      shown = null;
    }
  }

  // Nothing decoded stands: no sizes, no result, no steps.
  function clearResult() {
    ui.decodeInSize.textContent = "0";
    ui.decodeOutSize.textContent = "0";
    ui.decodedHex.textContent = "";
    t.clear(ui.decodedText);
    t.clear(ui.decodeSteps);
    t.clear(ui.table);
    t.setNote(ui.decodeNote, "");
    t.setNote(ui.resultNote, "");
    t.setNote(ui.windowOut, "");
    t.setNote(ui.time, "");
    ui.resultStatus.textContent = "";
    ui.earlier.disabled = ui.later.disabled = true;
    ui.copy.disabled = ui.save.disabled = true;
  }

  function clear() {
    ui.boxError.hide();
    ui.fileError.hide();
    clearResult();
  }

  // A failure, beside the input that caused it; no result stands beside it.
  function fail(message) {
    letGo();
    stale(false);
    clearResult();
    ui.decodeResult.hidden = true;
    (source.name ? ui.fileError : ui.boxError).show(message);
  }

  function stepRow(s) {
    var row = t.el("tr", "step " + s.kind);
    row.appendChild(t.el("td", "num", t.number(s.offset)));
    row.appendChild(byteCell(s.byte));
    row.appendChild(t.el("td", "", describeStep(s)));
    row.appendChild(t.el("td", "", s.open !== null ? "(" + t.quoted(s.open) : "–"));
    return row;
  }

  function endRow(open) {
    var end = t.el("tr", "step end");
    end.appendChild(t.el("td", "num", "end"));
    end.appendChild(t.el("td", "", ""));
    end.appendChild(t.el("td", "", "the pair opened by " + t.quoted(open) + " is dropped; its character stays in the output"));
    end.appendChild(t.el("td", "", "–"));
    return end;
  }

  var number = t.number;

  // Draws the steps of `w`, a window of `d`'s.
  function drawWindow(d, w) {
    var summary = d.summary;
    t.clear(ui.decodeSteps);
    var rows = document.createDocumentFragment();
    w.steps.forEach(function (s) {
      rows.appendChild(stepRow(s));
    });
    var to = w.from + w.steps.length;
    if (to === summary.inputSize && summary.endsOpen !== null) {
      rows.appendChild(endRow(summary.endsOpen));
    }
    ui.decodeSteps.appendChild(rows);
    t.setNote(ui.decodeNote, summary.inputSize > kStepsShown
      ? "The steps of bytes " + number(w.from) + " to " + number(Math.max(w.from, to - 1)) + " of " +
        number(summary.inputSize) + " are shown."
      : "");
    t.setNote(ui.windowOut, summary.inputSize > kStepsShown
      ? (w.output.length
        ? "These steps write bytes " + number(w.outputFrom) + " to " + number(w.outputFrom + w.output.length - 1) +
          " of the result: " + t.hexOf(w.output)
        : "These steps write nothing.")
      : "");
    ui.earlier.disabled = w.from === 0;
    ui.later.disabled = to >= summary.inputSize;
  }

  function drawTable(entries) {
    var rows = document.createDocumentFragment();
    entries.forEach(function (e) {
      var row = t.el("tr");
      var code = t.el("td");
      code.appendChild(t.el("span", "chip code", t.hex2(e.code)));
      row.appendChild(code);
      row.appendChild(t.el("td", "", t.quoted(e.first) + " " + t.quoted(e.second)));
      row.appendChild(t.el("td", "num", number(e.at)));
      rows.appendChild(row);
    });
    ui.table.appendChild(rows);
  }

  // Draws `d`, newly decoded: its sizes, table, the head of its result and
  // its first window of steps. Gives back a Promise.
  function show(d) {
    letGo();
    shown = d;
    var summary = d.summary;
    windowFrom = 0;
    return Promise.all([d.output(0, kHexShown), d.window(0, kStepsShown)]).then(function (got) {
      if (shown !== d) {
        return;
      }
      clear();
      stale(false);
      ui.decodeResult.hidden = false;
      var head = got[0];
      ui.decodeInSize.textContent = number(summary.inputSize);
      ui.decodeOutSize.textContent = number(summary.outputSize);
      ui.decodedHex.textContent = t.hexOf(head);
      t.appendBytes(ui.decodedText, head.subarray(0, kTextShown));
      t.setNote(ui.resultNote, summary.outputSize > kTextShown
        ? "The result's first " + number(Math.min(head.length, kHexShown)) + " of " + number(summary.outputSize) +
          " bytes are shown in hex, and its first " + number(kTextShown) + " as text."
        : "");
      t.setNote(ui.time, P.words.decoded(summary.inputSize, d.ms));
      ui.copy.disabled = ui.save.disabled = false;
      drawTable(summary.table);
      drawWindow(d, got[1]);
    });
  }

  // While page.js decodes in the worker: the result before is marked as no
  // longer the answer (dimmed, busy, its buttons off), and its session let
  // go; drawn over once the answer comes. Marked rather than cleared, so
  // that a key in a long hex lays out the result once, not twice.
  function working() {
    letGo();
    ui.boxError.hide();
    ui.fileError.hide();
    stale(true);
    ui.earlier.disabled = ui.later.disabled = true;
    ui.copy.disabled = ui.save.disabled = true;
  }

  function stale(on) {
    ui.decodeResult.classList.toggle("stale", on);
    if (on) {
      ui.decodeResult.setAttribute("aria-busy", "true");
    } else {
      ui.decodeResult.removeAttribute("aria-busy");
    }
  }

  // The decoding was cancelled: the box and the file stay as they were.
  function cancelled(words) {
    clearResult();
    stale(false);
    t.setNote(ui.time, words);
  }

  function moveWindow(by) {
    var d = shown;
    if (!d) {
      return;
    }
    var from = Math.max(0, Math.min(windowFrom + by, d.summary.inputSize - 1));
    windowFrom = from;
    d.window(from, kStepsShown).then(function (w) {
      if (shown === d && windowFrom === from) {
        drawWindow(d, w);
      }
    });
  }
  ui.earlier.addEventListener("click", function () {
    moveWindow(-kStepsShown);
  });
  ui.later.addEventListener("click", function () {
    moveWindow(kStepsShown);
  });

  function handOver(input) {
    if (P.decoder.onInput) {
      P.decoder.onInput(input);
    }
  }

  // What the box holds, handed over to be decoded.
  function fromBox() {
    if (!P.state.coder) {
      return;
    }
    source = {name: ""};
    ui.fileError.hide();
    var parsed = parseHex(ui.decodeInput.value);
    if (parsed.error) {
      fail(parsed.error);
      return;
    }
    ui.boxError.hide();
    return handOver({bytes: parsed.bytes});
  }

  // The bytes of `file`, a File or Blob named `name`, as they are.
  function fromFile(file, name) {
    source = {name: name};
    ui.decodeInput.value = "";
    ui.boxError.hide();
    ui.fileError.hide();
    t.setNote(ui.source, "Decoding the " + number(file.size) + " bytes of " + name + ", as they are in the file.");
    ui.sourceRow.hidden = false;
    return handOver({file: file, name: name});
  }

  function showBack(shownHere) {
    ui.back.hidden = !shownHere;
    ui.sourceRow.hidden = !shownHere && ui.source.hidden;
  }

  // The compressed bytes of the phrase shown, handed over by page.js: as
  // hex, or as a file where they are more than the hex shows. The keyboard
  // goes with them, and a link leads back.
  function takeHex(hexText) {
    ui.decodeInput.value = hexText;
    t.setNote(ui.source, "");
    var done = fromBox();
    showBack(true);
    focusHere();
    return done;
  }

  function takeFile(file, name) {
    var done = fromFile(file, name);
    showBack(true);
    focusHere();
    return done;
  }

  function focusHere() {
    ui.decodeInput.focus();
    ui.decodeInput.scrollIntoView({block: "center"});
  }

  ui.decodeInput.addEventListener("input", function () {
    t.setNote(ui.source, "");
    showBack(false);
    fromBox();
  });
  ui.decodeFile.addEventListener("change", function () {
    if (ui.decodeFile.files.length) {
      var file = ui.decodeFile.files[0];
      ui.decodeFile.value = "";
      showBack(false);
      fromFile(file, file.name);
    }
  });
  ui.back.addEventListener("click", function (event) {
    event.preventDefault();
    if (P.decoder.onBack) {
      P.decoder.onBack();
    }
  });

  // The result, copied as the hex shown, and saved whole as bytes.
  ui.copy.addEventListener("click", function () {
    var d = shown;
    var text = ui.decodedHex.textContent;
    var count = text ? (text.length + 1) / 3 : 0;
    navigator.clipboard.writeText(text).then(function () {
      if (shown === d) {
        ui.resultStatus.textContent = count < d.summary.outputSize
          ? "Copied the first " + t.counted(count, "byte") + " of " + number(d.summary.outputSize) + " as hex."
          : "Copied " + t.counted(count, "byte") + " as hex.";
      }
    }, function () {
      var range = document.createRange();
      range.selectNodeContents(ui.decodedHex);
      window.getSelection().removeAllRanges();
      window.getSelection().addRange(range);
      ui.resultStatus.textContent = "The hex is selected: press Ctrl+C to copy it.";
    });
  });
  ui.save.addEventListener("click", function () {
    var d = shown;
    if (!d) {
      return;
    }
    var name = source.name ? source.name.replace(/\.paircode$/, "") + ".restored" : "restored.bin";
    d.blob().then(function (blob) {
      P.text.download(blob, name);
      if (shown === d) {
        ui.resultStatus.textContent = "Saved " + t.counted(blob.size, "byte") + " as " + name + ".";
      }
    });
  });

  P.decoder = {
    // page.js sets onInput({bytes} or {file, name}) and onBack().
    onInput: null,
    onBack: null,
    fromBox: fromBox,
    show: show,
    working: working,
    cancelled: cancelled,
    fail: fail,
    clear: clear,
    takeHex: takeHex,
    takeFile: takeFile,
    parseHex: parseHex,
    // What is drawn first, sent with a worker's answer.
    first: {steps: kStepsShown, output: kHexShown},
    // How much is shown at once, for the tests that go past it.
    shown: {steps: kStepsShown, hex: kHexShown, text: kTextShown},
  };
})(PaircodePage);
