// The sizes and the compressed bytes in hex, and what can be done with the
// bytes: copy them as hex, hand them to the decoder view (page.js does), save
// them.
"use strict";

(function (P) {
  var t = P.text;
  var ui = {
    phraseSize: P.$("phrase-size"),
    paddedSize: P.$("padded-size"),
    pairCount: P.$("pair-count"),
    compressedSize: P.$("compressed-size"),
    ratio: P.$("ratio"),
    phraseHuman: P.$("phrase-human"),
    compressedHuman: P.$("compressed-human"),
    hex: P.$("compressed-hex"),
    hexNote: P.$("hex-note"),
    copyHex: P.$("copy-hex"),
    toDecoder: P.$("to-decoder"),
    save: P.$("save"),
    actionStatus: P.$("action-status"),
  };

  // The compressed bytes the hex box shows, or null.
  var shownHead = null;

  function enableActions(enabled) {
    ui.copyHex.disabled = !enabled;
    ui.toDecoder.disabled = !enabled;
    ui.save.disabled = !enabled;
  }

  function show(coded) {
    var summary = coded.summary;
    t.setText(ui.phraseHuman, t.inMiB(summary.phraseSize));
    t.setText(ui.compressedHuman, t.inMiB(summary.compressedSize));
    t.setText(ui.phraseSize, t.number(summary.phraseSize));
    t.setText(ui.paddedSize, t.number(summary.paddedSize));
    t.setText(ui.pairCount, t.number(summary.pairCount));
    t.setText(ui.compressedSize, t.number(summary.compressedSize));
    t.setText(ui.ratio, summary.phraseSize
      ? ((100 * summary.compressedSize) / summary.phraseSize).toFixed(1) + " % (" +
          t.counted(summary.compressedSize, "byte") + " for " + t.number(summary.phraseSize) + ")"
      : "– (no phrase)");

    // A key at the end of a long phrase leaves the bytes shown as they were.
    if (!t.sameBytes(shownHead, summary.compressedHead)) {
      t.setText(ui.hex, t.hexOf(summary.compressedHead));
      shownHead = summary.compressedHead.slice();
    }
    var shown = summary.compressedHead.length;
    t.setNote(
      ui.hexNote,
      shown < summary.compressedSize
        ? "The first " + t.number(shown) + " of " + t.number(summary.compressedSize) +
          " bytes are shown; save them as a file to have them all."
        : ""
    );
    enableActions(true);
    // What was copied or saved was the phrase before.
    ui.actionStatus.textContent = "";
  }

  // Only the phrase's size is known; nothing is coded.
  function refuse(refused) {
    clear();
    ui.phraseSize.textContent = t.number(refused.phraseSize);
    ui.phraseHuman.textContent = t.inMiB(refused.phraseSize);
    ui.paddedSize.textContent = "–";
    ui.pairCount.textContent = "–";
    ui.compressedSize.textContent = "–";
  }

  function clear() {
    ["phraseSize", "paddedSize", "pairCount", "compressedSize"].forEach(function (k) {
      ui[k].textContent = "0";
    });
    ui.phraseHuman.textContent = "";
    ui.compressedHuman.textContent = "";
    ui.ratio.textContent = "–";
    ui.hex.textContent = "";
    shownHead = null;
    t.setNote(ui.hexNote, "");
    enableActions(false);
    ui.actionStatus.textContent = "";
  }

  ui.copyHex.addEventListener("click", function () {
    var text = ui.hex.textContent;
    var coded = P.state.coded;
    var done = function () {
      if (P.isShown(coded)) {
        ui.actionStatus.textContent = "Copied " + t.counted(coded.summary.compressedHead.length, "byte") + " as hex.";
      }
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

  // page.js sets onDecode(hexShown): the bytes handed to the decoder view.
  ui.toDecoder.addEventListener("click", function () {
    if (P.bytes.onDecode) {
      P.bytes.onDecode(ui.hex.textContent);
    }
  });

  ui.save.addEventListener("click", function () {
    var coded = P.state.coded;
    if (!coded) {
      return;
    }
    coded.blob().then(function (blob) {
      t.download(blob, coded.fileName);
      if (P.isShown(coded)) {
        ui.actionStatus.textContent = "Saved " + t.counted(blob.size, "byte") + " as " + coded.fileName + ".";
      }
    });
  });

  // The stepper's new bytes marked in the hex, where the hex shows them.
  function step(stepped) {
    if (!shownHead) {
      return;
    }
    var s = stepped && stepped.step;
    var marks = s && s.at + s.size <= shownHead.length;
    if (!marks && ui.hex.childNodes.length <= 1) {
      return;
    }
    var hex = t.hexOf(shownHead);
    if (!marks) {
      ui.hex.textContent = hex;
      return;
    }
    t.clear(ui.hex);
    ui.hex.appendChild(document.createTextNode(hex.slice(0, 3 * s.at)));
    ui.hex.appendChild(t.el("mark", "new-bytes", hex.slice(3 * s.at, 3 * (s.at + s.size) - 1)));
    ui.hex.appendChild(document.createTextNode(hex.slice(3 * (s.at + s.size) - 1)));
  }

  P.bytes = {show: show, refuse: refuse, clear: clear, step: step, onDecode: null, toDecoder: ui.toDecoder};
  P.views.push(P.bytes);
})(PaircodePage);
