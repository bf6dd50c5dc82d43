// The decoder's view of any bytes, typed as hex or read from a file (the
// bytes that "save" wrote): its sizes and its table in full, and a window at
// a time of what it does with each byte and of its result. Bytes beyond what
// decodes between two frames are decoded in a worker.
"use strict";

(function (P) {
  var t = P.text;
  // Decoder steps shown as rows at a time.
  var kStepsShown = 256;
  // The result shown as hex, and as text, from its first byte.
  var kHexShown = 4096;
  var kTextShown = 4096;
  // Bytes decoded on the page's own thread; more go to the worker.
  var kBytesHere = 1 << 16;

  var ui = {
    decodeInput: P.$("decode-input"),
    decodeError: P.$("decode-error"),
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
    ui.decodeError.parentNode.insertBefore(row, ui.decodeError);
    ui.source = t.el("p", "note");
    ui.source.id = "decode-source";
    ui.source.hidden = true;
    ui.decodeError.parentNode.insertBefore(ui.source, ui.decodeError);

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

  // The decoding shown: {summary, window(from, count), output(from, to)},
  // each answer a Promise, and dispose(); and the first step of its window.
  var shown = null;
  var windowFrom = 0;

  function showError(message) {
    ui.decodeError.textContent = message;
    ui.decodeError.hidden = false;
    ui.decodeError.setAttribute("data-testid", "error");
    // No result stands beside bytes that are not what the box says.
    ui.decodeResult.hidden = true;
    ui.decodedHex.textContent = "";
  }

  function showBadHex(message) {
    showError(message);
    ui.decodeInput.setAttribute("aria-invalid", "true");
  }

  function letGo() {
    if (shown) {
      shown.dispose();
      shown = null;
    }
  }

  function clear() {
    ui.decodeError.hidden = true;
    ui.decodeError.textContent = "";
    ui.decodeError.removeAttribute("data-testid");
    ui.decodeInput.removeAttribute("aria-invalid");
    ui.decodeInSize.textContent = "0";
    ui.decodeOutSize.textContent = "0";
    ui.decodedHex.textContent = "";
    t.clear(ui.decodedText);
    t.clear(ui.decodeSteps);
    t.clear(ui.table);
    t.setNote(ui.decodeNote, "");
    t.setNote(ui.resultNote, "");
    t.setNote(ui.windowOut, "");
    ui.earlier.disabled = ui.later.disabled = true;
  }

  function stepRow(s) {
    var row = t.el("tr", "step " + s.kind);
    row.appendChild(t.el("td", "num", String(s.offset)));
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

  function number(n) {
    return n.toLocaleString("en");
  }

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
      row.appendChild(t.el("td", "num", String(e.at)));
      rows.appendChild(row);
    });
    ui.table.appendChild(rows);
  }

  // Draws `d`, newly decoded: its sizes, table, the head of its result and
  // its first window of steps. Gives back a Promise.
  function draw(d) {
    var summary = d.summary;
    windowFrom = 0;
    return Promise.all([d.output(0, kHexShown), d.window(0, kStepsShown)]).then(function (got) {
      if (shown !== d) {
        return;
      }
      clear();
      ui.decodeResult.hidden = false;
      var head = got[0];
      ui.decodeInSize.textContent = String(summary.inputSize);
      ui.decodeOutSize.textContent = String(summary.outputSize);
      ui.decodedHex.textContent = t.hexOf(head);
      t.appendBytes(ui.decodedText, head.subarray(0, kTextShown));
      t.setNote(ui.resultNote, summary.outputSize > kTextShown
        ? "The result's first " + number(Math.min(head.length, kHexShown)) + " of " + number(summary.outputSize) +
          " bytes are shown in hex, and its first " + number(kTextShown) + " as text."
        : "");
      drawTable(summary.table);
      drawWindow(d, got[1]);
    });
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

  // A decoding on this thread.
  function decodedHere(bytes) {
    var session = PaircodeSession.makeDecoderSession(P.state.coder, bytes);
    return {
      summary: session.summary,
      window: function (from, count) {
        return Promise.resolve(session.window(from, count));
      },
      output: function (from, to) {
        return Promise.resolve(session.output(from, to));
      },
      dispose: function () {
        session.free();
      },
    };
  }

  // The worker that decodes, started once and kept: each decoding replaces
  // the one before in it. Every answer names the request it answers.
  var worker = null;
  var pending = new Map();
  var nextId = 1;
  function ask(message, transfer) {
    if (!worker) {
      worker = P.file.newWorker();
      worker.onmessage = function (event) {
        var m = event.data;
        var answer = pending.get(m.id);
        if (answer) {
          pending.delete(m.id);
          answer(m);
        }
      };
    }
    return new Promise(function (resolve) {
      message.id = nextId++;
      pending.set(message.id, resolve);
      worker.postMessage(message, transfer || []);
    });
  }

  // A decoding in the worker, of bytes (handed over without a copy) or of a
  // file; gives back a Promise of it, or of {failed: message}.
  function decodedThere(what) {
    // What is drawn first comes with the answer, saving two more.
    var first = {steps: kStepsShown, output: kHexShown};
    var asked = what instanceof Blob
      ? ask({type: "decode", file: what, first: first})
      : ask({type: "decode", bytes: what, first: first}, [what.buffer]);
    return asked.then(function (m) {
      if (m.type !== "decoded") {
        return {failed: m.message};
      }
      return {
        summary: m.summary,
        window: function (from, count) {
          if (from === 0 && count === first.steps) {
            return Promise.resolve(m.window);
          }
          return ask({type: "window", from: from, count: count}).then(function (a) {
            return a.window;
          });
        },
        output: function (from, to) {
          if (from === 0 && to === first.output) {
            return Promise.resolve(m.head);
          }
          return ask({type: "output", from: from, to: to}).then(function (a) {
            return a.bytes;
          });
        },
        // The worker's session goes with the next decoding, or stays till then.
        dispose: function () {},
      };
    });
  }

  // Decodes `what`, bytes or a file, here or in the worker, and shows it.
  var generation = 0;
  function decode(what) {
    var mine = ++generation;
    letGo();
    var size = what instanceof Blob ? what.size : what.length;
    if (!(what instanceof Blob) && size <= kBytesHere) {
      var d;
      try {
        d = decodedHere(what);
      } catch (err) {
        showError(P.state.coder.contract.messages.prefix + ((err && err.message) || err));
        return Promise.resolve();
      }
      shown = d;
      return draw(d);
    }
    t.setNote(ui.decodeNote, "Decoding " + number(size) + " bytes…");
    return decodedThere(what).then(function (d) {
      if (mine !== generation) {
        return;
      }
      if (d.failed) {
        showError(P.state.coder.contract.messages.prefix + d.failed);
        return;
      }
      shown = d;
      return draw(d);
    });
  }

  // Decodes what the box holds, and shows it.
  function show() {
    if (!P.state.coder) {
      return;
    }
    var parsed = parseHex(ui.decodeInput.value);
    if (parsed.error) {
      generation++;
      letGo();
      showBadHex(parsed.error);
      return;
    }
    ui.decodeInput.removeAttribute("aria-invalid");
    t.setNote(ui.source, "");
    return decode(parsed.bytes);
  }

  // Decodes the bytes of `file`, a File or Blob named `name`, as they are.
  function showFile(file, name) {
    ui.decodeInput.value = "";
    ui.decodeInput.removeAttribute("aria-invalid");
    t.setNote(ui.source, "Decoding the " + number(file.size) + " bytes of " + name + ", as they are in the file.");
    return decode(file);
  }

  // Takes the compressed bytes that are shown, decodes them, and takes the
  // keyboard there: as hex for a short typed phrase, as a file for one from a
  // file or one whose bytes are more than the hex shown, which as hex could
  // be past what a string holds.
  function take(hexText) {
    var coded = P.state.coded;
    var done;
    if (coded && (coded.name || coded.summary.compressedSize > PaircodeSession.hexShown)) {
      done = coded.blob().then(function (blob) {
        return showFile(blob, coded.fileName);
      });
    } else {
      ui.decodeInput.value = hexText;
      done = show();
    }
    ui.decodeInput.focus();
    ui.decodeInput.scrollIntoView({block: "center"});
    return done;
  }

  ui.decodeInput.addEventListener("input", show);
  ui.decodeFile.addEventListener("change", function () {
    if (ui.decodeFile.files.length) {
      var file = ui.decodeFile.files[0];
      ui.decodeFile.value = "";
      showFile(file, file.name);
    }
  });

  P.decoder = {
    show: show,
    clear: clear,
    take: take,
    parseHex: parseHex,
    // How much is shown at once, for the tests that go past it.
    shown: {steps: kStepsShown, hex: kHexShown, text: kTextShown},
  };
})(PaircodePage);
