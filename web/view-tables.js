// The table of codes twice: as the coder built it, and as the decoder
// rebuilt it from the compressed bytes alone.
"use strict";

(function (P) {
  var t = P.text;
  var ui = {
    fillNote: P.$("fill-note"),
    coderTable: P.$("coder-table"),
    sameNote: P.$("same-note"),
    decoderTable: P.$("decoder-table"),
  };

  function drawCoderTable(summary) {
    var table = summary.table;
    var codeCount = P.format.codeCount;
    t.reconcile(ui.coderTable, table.entries, function (entry) {
      return entry.code + " " + entry.first + " " + entry.second + " " + entry.firstPair + " " + entry.uses + " " +
        t.isPadPair(summary, entry.firstPair);
    }, function (entry) {
      var row = t.el("tr");
      row.setAttribute("data-testid", "table-row");
      row.dataset.code = String(entry.code);
      var codeCell = t.el("td");
      var button = t.el("button", "chip code", t.hex2(entry.code));
      button.type = "button";
      button.tabIndex = -1;
      button.dataset.code = String(entry.code);
      button.setAttribute("aria-label", "code " + t.hex2(entry.code) + ": " + t.spokenPair(entry.first, entry.second, false));
      codeCell.appendChild(button);
      row.appendChild(codeCell);
      var pairCell = t.el("td", "pair-cell");
      pairCell.appendChild(t.pairChars(entry.first, entry.second, t.isPadPair(summary, entry.firstPair)));
      row.appendChild(pairCell);
      row.appendChild(t.el("td", "num", t.number(2 * entry.firstPair) + " (pair " + t.number(entry.firstPair) + ")"));
      row.appendChild(t.el("td", "num", t.number(entry.uses)));
      return row;
    });
    P.roving.reset(ui.coderTable, "button");
    var given = table.entries.length;
    if (table.fullAtPair !== null && table.fullAtPair !== undefined) {
      t.setText(ui.fillNote,
        "All " + codeCount + " codes are given out: the table filled at pair " + t.number(table.fullAtPair) +
        " (offset " + t.number(2 * table.fullAtPair) + "). After that, " + t.counted(table.literalAfterFull, "new pair was", "new pairs were") +
        " written literally.");
    } else {
      t.setText(ui.fillNote,
        given + " of " + codeCount + " codes given out" + (given ? "." : ": no pair yet.") +
        " The table fills at the " + codeCount + "th new pair.");
    }
  }

  function drawDecoderTable(summary) {
    var table = summary.table;
    // Only the literal pair that ends the bytes can hold the pad.
    function padHere(entry) {
      return summary.paddedSize > summary.phraseSize && entry.at === summary.compressedSize - 1;
    }
    t.reconcile(ui.decoderTable, summary.decoderTable, function (entry) {
      return entry.code + " " + entry.first + " " + entry.second + " " + entry.at + " " + padHere(entry);
    }, function (entry) {
      var row = t.el("tr");
      row.dataset.code = String(entry.code);
      row.appendChild(t.el("td", "", "")).appendChild(t.el("span", "chip code", t.hex2(entry.code)));
      var pairCell = t.el("td", "pair-cell");
      pairCell.appendChild(t.pairChars(entry.first, entry.second, padHere(entry)));
      row.appendChild(pairCell);
      row.appendChild(t.el("td", "num", "byte " + t.number(entry.at)));
      return row;
    });
    var same = summary.decoderTable.length === table.entries.length &&
      summary.decoderTable.every(function (d, i) {
        var c = table.entries[i];
        return d.code === c.code && d.first === c.first && d.second === c.second;
      });
    var given = table.entries.length;
    t.setText(ui.sameNote, !same ? "Not the same as the coder's table."
      : given === 0 ? "No phrase, so no codes to rebuild."
      : (given === 1 ? "The same code for the same pair" : "The same " + given + " codes for the same pairs") +
        ", rebuilt from the compressed bytes alone.");
    if (ui.sameNote.className !== (same ? "note same" : "bad")) {
      ui.sameNote.className = same ? "note same" : "bad";
    }
  }

  function show(coded) {
    drawCoderTable(coded.summary);
    drawDecoderTable(coded.summary);
    choose(P.state.chosen, P.state.chosenEntry);
  }

  function clear() {
    t.clear(ui.coderTable);
    t.clear(ui.decoderTable);
    ui.fillNote.textContent = "";
    ui.sameNote.textContent = "";
  }

  function choose(code, entry) {
    t.markChosen(ui.coderTable, code, entry);
    t.markChosen(ui.decoderTable, code, entry);
  }

  P.roving.make(ui.coderTable, "button");
  ui.coderTable.addEventListener("click", function (event) {
    var item = event.target.closest("button[data-code]");
    if (item) {
      // Chosen in the table, its first pair is shown where it is not.
      P.choose(Number(item.dataset.code), {reveal: true});
    }
  });

  var kStepMarks = ["scanned", "found", "later", "entered"];

  // Marks each row of `tbody` by what it was at the step: rows from `before`
  // on not entered yet ("later"), but for the one the step entered; in the
  // coder's table, the rows the scan compared and the one it found.
  function markRows(tbody, before, s, scan) {
    tbody.querySelectorAll("tr").forEach(function (row, i) {
      var mark = null;
      if (s) {
        var entered = s.kind === "new" && i === before;
        mark = entered ? "entered" : i >= before ? "later"
          : scan && s.kind === "repeat" && i === s.comparisons - 1 ? "found"
          : scan && i < s.comparisons ? "scanned" : null;
      }
      kStepMarks.forEach(function (name) {
        row.classList.toggle(name, name === mark);
      });
    });
  }

  // The stepper's step: both tables as they stood at its pair.
  function step(stepped) {
    var s = stepped ? stepped.step : null;
    markRows(ui.coderTable, s ? s.tableBefore : 0, s, true);
    markRows(ui.decoderTable, s ? s.decoderTableBefore : 0, s, false);
  }

  P.tables = {show: show, clear: clear, choose: choose, step: step};
  P.views.push(P.tables);
})(PaircodePage);
