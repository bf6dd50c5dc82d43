// The progress of work in the worker, where it was asked for: a label that
// names it, a bar (its reading, by the bytes read), the phase in words, and
// Cancel. Made once for each place from its markup, whose ids begin with
// the place's: `id`, `id`-label, `id`-bar, `id`-phase, `id`-cancel.
"use strict";

(function (P) {
  function make(id, kind, onCancel) {
    var ui = {
      box: P.$(id),
      label: P.$(id + "-label"),
      bar: P.$(id + "-bar"),
      phase: P.$(id + "-phase"),
      cancel: P.$(id + "-cancel"),
    };
    ui.cancel.addEventListener("click", onCancel);
    function update(m) {
      ui.phase.textContent = P.words.phase(kind, m);
      if (m.phase === "reading" && m.total) {
        ui.bar.value = m.done / m.total;
      } else {
        ui.bar.removeAttribute("value");
      }
    }
    return {
      // Shows it for work named `label`, at its first phase `first`.
      show: function (label, first) {
        ui.label.textContent = label;
        ui.box.hidden = false;
        ui.bar.value = 0;
        update(first);
      },
      update: update,
      hide: function () {
        ui.box.hidden = true;
      },
      shown: function () {
        return !ui.box.hidden;
      },
    };
  }

  P.progress = {make: make};
})(PaircodePage);
