// The decoder's view of any bytes typed as hex: its sizes, its result as
// hex and as text, and what it does with each byte.
"use strict";

(function (P) {
  var t = P.text;
  // Decoder steps shown as rows; the result is shown whole.
  var kStepsShown = 1024;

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
    var cell = t.el("td");
    if (b >= 0x80) {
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
        (s.code !== null ? "gets code " + t.hex2(s.code) : "gets no code: all " + P.format.codeCount + " are given out");
    }
    if (s.kind === "code") {
      return "code " + t.hex2(s.byte) + ": writes " + q(s.pair[0]) + " " + q(s.pair[1]) +
        (s.dropped !== null ? "; the open pair (" + q(s.dropped) + " is closed without a code" : "");
    }
    return "code " + t.hex2(s.byte) + ": not given out yet, so it is skipped" +
      (s.open !== null ? "; the pair (" + q(s.open) + " stays open" : "");
  }

  function showBadHex(message) {
    ui.decodeError.textContent = message;
    ui.decodeError.hidden = false;
    ui.decodeInput.setAttribute("aria-invalid", "true");
    // No result stands beside bytes that are not what the box says.
    ui.decodeResult.hidden = true;
    ui.decodedHex.textContent = "";
  }

  function clear() {
    ui.decodeError.hidden = true;
    ui.decodeError.textContent = "";
    ui.decodeInput.removeAttribute("aria-invalid");
    ui.decodeInSize.textContent = "0";
    ui.decodeOutSize.textContent = "0";
    ui.decodedHex.textContent = "";
    t.clear(ui.decodedText);
    t.clear(ui.decodeSteps);
    t.setNote(ui.decodeNote, "");
  }

  function drawDecoding(d) {
    var restored = d.restored();
    ui.decodeInSize.textContent = String(d.inputSize);
    ui.decodeOutSize.textContent = String(d.outputSize);
    ui.decodedHex.textContent = t.hexOf(restored);
    t.appendBytes(ui.decodedText, restored);
    d.steps(0, kStepsShown).forEach(function (s) {
      var row = t.el("tr", "step " + s.kind);
      row.appendChild(t.el("td", "num", String(s.offset)));
      row.appendChild(byteCell(s.byte));
      row.appendChild(t.el("td", "", describeStep(s)));
      row.appendChild(t.el("td", "", s.open !== null ? "(" + t.quoted(s.open) : "–"));
      ui.decodeSteps.appendChild(row);
    });
    if (d.endsOpen !== null) {
      var end = t.el("tr", "step end");
      end.appendChild(t.el("td", "num", "end"));
      end.appendChild(t.el("td", "", ""));
      end.appendChild(t.el("td", "", "the open pair (" + t.quoted(d.endsOpen) + " is dropped; its character stays in the output"));
      end.appendChild(t.el("td", "", "–"));
      ui.decodeSteps.appendChild(end);
    }
    t.setNote(ui.decodeNote, d.inputSize > kStepsShown ? "The first " + kStepsShown + " of " + d.inputSize + " steps are shown." : "");
  }

  // Decodes what the box holds, and shows it.
  function show() {
    if (!P.state.coder) {
      return;
    }
    var parsed = parseHex(ui.decodeInput.value);
    if (parsed.error) {
      showBadHex(parsed.error);
      return;
    }
    clear();
    ui.decodeResult.hidden = false;
    var d = P.state.coder.decode(parsed.bytes);
    try {
      drawDecoding(d);
    } finally {
      d.free();
    }
  }

  // Puts `hexText` in the box, decodes it, and takes the keyboard there.
  function take(hexText) {
    ui.decodeInput.value = hexText;
    show();
    ui.decodeInput.focus();
    ui.decodeInput.scrollIntoView({block: "center"});
  }

  ui.decodeInput.addEventListener("input", show);

  P.decoder = {show: show, clear: clear, take: take};
})(PaircodePage);
