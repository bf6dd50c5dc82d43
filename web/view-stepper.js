// The stepper: the encoder taken one pair at a time, its scan of the table
// from entry 0 to where it stops, what it writes, and the decoder on those
// same bytes with the table it has rebuilt by then. Its controls ask page.js
// for a pair (P.stepTo); page.js gives the step to every view that marks it,
// this one among them. Each step is the module's (the session's step()):
// one walk from the index mark before the pair, whatever the phrase's size.
"use strict";

(function (P) {
  var t = P.text;
  var words = P.words.step;
  // The compressed bytes shown up to the step's own: the last of them only.
  var kBytesShown = 24;

  var ui = {
    first: P.$("step-first"),
    back: P.$("step-back"),
    next: P.$("step-next"),
    last: P.$("step-last"),
    play: P.$("step-play"),
    speed: P.$("step-speed"),
    form: P.$("step-form"),
    to: P.$("step-to"),
    words: P.$("step-words"),
    status: P.$("step-status"),
    detail: P.$("step-detail"),
    tableNote: P.$("step-table-note"),
    table: P.$("step-table"),
    written: P.$("step-written"),
    bytesNote: P.$("step-bytes-note"),
    bytes: P.$("step-bytes"),
    decoder: P.$("step-decoder"),
    decoderNote: P.$("step-decoder-note"),
    decoderTable: P.$("step-decoder-table"),
    total: P.$("scan-total"),
  };

  // An offset that is no pair's, said beside the box.
  var toError = P.errors.place("step-to-error", ui.form, ui.to);

  // The pair shown, or null before the first step.
  var shownPair = null;
  // The pair asked for last: the one the next Step goes on from, even before
  // its answer has come.
  var askedPair = null;
  var playTimer = null;

  function pairCount() {
    var coded = P.state.coded;
    return coded ? coded.summary.pairCount : 0;
  }

  // A control that would go nowhere says so (aria-disabled) but keeps the
  // focus: a button disabled under the keyboard would drop it to the page.
  function setEnabled(button, enabled) {
    var value = enabled ? "false" : "true";
    if (button.getAttribute("aria-disabled") !== value) {
      button.setAttribute("aria-disabled", value);
    }
  }

  function isEnabled(button) {
    return button.getAttribute("aria-disabled") !== "true";
  }

  function enable() {
    var n = pairCount();
    var at = askedPair;
    setEnabled(ui.first, n > 0 && at !== 0);
    setEnabled(ui.back, n > 0 && at !== null);
    setEnabled(ui.next, n > 0 && (at === null || at < n - 1));
    setEnabled(ui.last, n > 0 && at !== n - 1);
    setEnabled(ui.play, n > 0);
  }

  function go(pair) {
    askedPair = pair;
    enable();
    return P.stepTo(pair);
  }

  // A step that the person asked for, by a button or an offset, brought
  // into view once drawn: on a narrow screen its words lie below the
  // controls. Play leaves the page where the person scrolled it.
  function goAndShow(pair) {
    return go(pair).then(function () {
      ui.words.scrollIntoView({block: "nearest"});
    });
  }

  function stopPlaying() {
    if (playTimer !== null) {
      clearTimeout(playTimer);
      playTimer = null;
    }
    ui.play.setAttribute("aria-pressed", "false");
    ui.play.textContent = words.paused;
    // The status line, quiet while playing, says where it stopped.
    if (shownPair !== null) {
      t.setText(ui.status, ui.words.textContent);
    }
  }

  // Steps on at the chosen speed to the last pair. Each step is drawn
  // before the next is asked for, so a slow answer slows the play, not the
  // page.
  function play() {
    if (askedPair === null || askedPair >= pairCount() - 1) {
      askedPair = -1;
    }
    ui.play.setAttribute("aria-pressed", "true");
    ui.play.textContent = words.playing;
    t.setText(ui.status, "");
    function tick() {
      if (askedPair >= pairCount() - 1) {
        stopPlaying();
        return;
      }
      go(askedPair + 1).then(function () {
        if (playTimer !== null) {
          playTimer = setTimeout(tick, Number(ui.speed.value));
        }
      });
    }
    playTimer = setTimeout(tick, 0);
  }

  function tableItem(entry, isPad, className) {
    var item = t.el("li", className);
    item.dataset.code = String(entry.code);
    item.appendChild(t.el("span", "chip code", t.hex2(entry.code)));
    item.appendChild(t.pairChars(entry.first, entry.second, isPad));
    return item;
  }

  // Draws `entries` into `list`, keeping each node whose entry is drawn the
  // same, and marks each by `markOf(i)`: a step changes the marks, which
  // cost a repaint, and rarely the entries, which cost a layout.
  function drawEntries(list, summary, entries, markOf) {
    t.reconcile(list, entries, function (entry) {
      return entry.code + " " + entry.first + " " + entry.second + " " + t.isPadPair(summary, entry.firstPair);
    }, function (entry) {
      return tableItem(entry, t.isPadPair(summary, entry.firstPair), "");
    });
    Array.prototype.forEach.call(list.children, function (item, i) {
      var mark = markOf(i);
      if (item.className !== mark) {
        item.className = mark;
      }
    });
  }

  // Each step's scan drawn anew, entry after entry, where motion is
  // welcome (page.css leaves it out otherwise): the two names of the same
  // animation, in turn, start it again on the entries that stay compared.
  var scanTurn = false;

  // The encoder's table before the pair, each entry the scan compared
  // marked, and the one it stopped at or entered.
  function drawTable(summary, s) {
    var found = s.kind === "repeat" ? s.code - P.format.firstCode : -1;
    var shown = summary.table.entries.slice(0, s.tableBefore + (s.kind === "new" ? 1 : 0));
    drawEntries(ui.table, summary, shown, function (i) {
      return i === found ? "found" : i === s.tableBefore ? "entered" : i < s.comparisons ? "compared" : "";
    });
    Array.prototype.forEach.call(ui.table.children, function (item, i) {
      var delay = i < s.comparisons ? Math.min(i, 127) * 8 + "ms" : "";
      if (item.style.animationDelay !== delay) {
        item.style.animationDelay = delay;
      }
    });
    scanTurn = !scanTurn;
    ui.table.classList.toggle("scan-a", scanTurn);
    ui.table.classList.toggle("scan-b", !scanTurn);
    t.setText(ui.tableNote, words.tableBefore(s.tableBefore));
    // The entry where the scan stopped, scrolled into the list's view once
    // the frame lays it out: asked now, the page's layout would be forced
    // in the middle of the step.
    var stop = ui.table.querySelector(".found, .entered");
    requestAnimationFrame(function () {
      if (stop && stop.parentNode === ui.table) {
        ui.table.scrollTop = Math.max(0, stop.offsetTop - ui.table.offsetTop - ui.table.clientHeight / 2);
      }
    });
  }

  function drawBytes(got) {
    var s = got.step;
    var end = s.at + s.size;
    var old = got.bytes.subarray(0, got.bytes.length - s.size);
    var fresh = got.bytes.subarray(got.bytes.length - s.size);
    t.clear(ui.bytes);
    if (got.bytesFrom > 0) {
      ui.bytes.appendChild(t.el("span", "elided", "… "));
    }
    if (old.length) {
      ui.bytes.appendChild(document.createTextNode(t.hexOf(old) + " "));
    }
    ui.bytes.appendChild(t.el("mark", "new-bytes", t.hexOf(fresh)));
    t.setText(ui.bytesNote, words.bytesSoFar(end));
    t.clear(ui.written);
    var written = words.written(s);
    ui.written.appendChild(document.createTextNode(written.charAt(0).toUpperCase() + written.slice(1) + ": "));
    Array.prototype.forEach.call(fresh, function (b) {
      ui.written.appendChild(b >= P.format.codeBit ? t.el("span", "chip code", t.hex2(b)) : t.el("span", "hexlit", t.hex2(b)));
      ui.written.appendChild(document.createTextNode(" "));
    });
  }

  // The decoder's steps on the item's bytes, and its own table at that point:
  // the entries closed by the bytes before, and the one these bytes close.
  function drawDecoder(summary, s) {
    t.clear(ui.decoder);
    s.decoderSteps.forEach(function (d) {
      ui.decoder.appendChild(t.el("li", "", words.decoder(d)));
    });
    var entered = s.decoderSteps.some(function (d) {
      return d.code !== null;
    });
    // The decoder's entries carry the byte that closed them, not a first
    // pair: the pad can only be in the one the last byte closes.
    var shown = summary.decoderTable.slice(0, s.decoderTableBefore + (entered ? 1 : 0)).map(function (entry) {
      var padHere = summary.paddedSize > summary.phraseSize && entry.at === summary.compressedSize - 1;
      return {code: entry.code, first: entry.first, second: entry.second, firstPair: padHere ? summary.pairCount - 1 : -1};
    });
    drawEntries(ui.decoderTable, summary, shown, function (i) {
      return i === s.decoderTableBefore ? "entered" : "";
    });
    t.setText(ui.decoderNote, words.decoderTable(s.decoderTableBefore));
  }

  function drawNone() {
    shownPair = null;
    ui.detail.hidden = true;
    [ui.table, ui.written, ui.bytes, ui.decoder, ui.decoderTable, ui.tableNote, ui.bytesNote, ui.decoderNote]
      .forEach(t.clear);
    t.setText(ui.words, pairCount() ? words.none : words.noPairs);
    ui.words.dataset.comparisons = "0";
    ui.words.dataset.offset = "";
    delete ui.words.dataset.pair;
    t.setText(ui.status, "");
  }

  // As a view: draws the step page.js gives (null: none).
  function step(got) {
    var coded = P.state.coded;
    if (!got || !coded) {
      drawNone();
      enable();
      return;
    }
    var summary = coded.summary;
    var s = got.step;
    shownPair = s.pair;
    if (playTimer === null) {
      askedPair = s.pair;
    }
    ui.detail.hidden = false;
    var line = words.line(s, t.isPadPair(summary, s.pair));
    t.setText(ui.words, line);
    ui.words.dataset.comparisons = String(s.comparisons);
    ui.words.dataset.offset = String(s.offset);
    ui.words.dataset.pair = String(s.pair);
    if (playTimer === null) {
      t.setText(ui.status, line);
    }
    drawTable(summary, s);
    drawBytes(got);
    drawDecoder(summary, s);
    enable();
  }

  function clearToError() {
    toError.hide();
  }

  function show(coded) {
    stopPlaying();
    askedPair = null;
    clearToError();
    var summary = coded.summary;
    t.setText(ui.total, words.total(summary.scanTotal, summary.pairCount));
    ui.total.dataset.total = String(summary.scanTotal);
    drawNone();
    enable();
  }

  function clear() {
    stopPlaying();
    askedPair = null;
    clearToError();
    ui.total.textContent = "–";
    ui.total.dataset.total = "0";
    drawNone();
    enable();
  }

  // `button` goes to the pair that `to()` gives, where it is enabled.
  function control(button, to) {
    button.addEventListener("click", function () {
      if (isEnabled(button)) {
        stopPlaying();
        goAndShow(to());
      }
    });
  }
  control(ui.next, function () {
    return askedPair === null ? 0 : Math.min(askedPair + 1, pairCount() - 1);
  });
  control(ui.back, function () {
    return askedPair === null || askedPair === 0 ? null : askedPair - 1;
  });
  control(ui.first, function () {
    return 0;
  });
  control(ui.last, function () {
    return pairCount() - 1;
  });
  ui.play.addEventListener("click", function () {
    if (!isEnabled(ui.play)) {
      return;
    } else if (playTimer !== null) {
      stopPlaying();
    } else if (pairCount()) {
      play();
    }
  });
  ui.form.addEventListener("submit", function (event) {
    event.preventDefault();
    stopPlaying();
    var paddedSize = P.state.coded ? P.state.coded.summary.paddedSize : 0;
    var offset = Number(ui.to.value);
    if (ui.to.value === "" || !Number.isInteger(offset) || offset < 0 || offset >= paddedSize) {
      toError.show(words.badOffset(paddedSize));
      return;
    }
    clearToError();
    goAndShow(Math.floor(offset / 2));
  });

  P.stepper = {show: show, clear: clear, step: step, bytesShown: kBytesShown};
  P.views.push(P.stepper);
})(PaircodePage);
