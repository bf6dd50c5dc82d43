// The file input of the phrase: the file chosen, which file's phrase is
// shown (the input's own words would say "No file chosen" once it is
// emptied for the next choice), the page's limit, a file's failure beside
// it, and the note under the phrase box while a file's phrase is shown.
"use strict";

(function (P) {
  var ui = {
    file: P.$("phrase-file"),
    dropZone: P.$("drop-zone"),
    name: P.$("file-name"),
  };

  function noteAfter(node, id, className) {
    var note = P.text.el("p", className);
    note.id = id;
    note.hidden = true;
    node.parentNode.insertBefore(note, node.nextSibling);
    return note;
  }
  ui.limit = noteAfter(ui.dropZone, "file-limit", "help");
  ui.stopped = noteAfter(ui.dropZone, "file-stopped", "note");
  ui.error = P.errors.place("file-error", ui.dropZone, ui.file);
  ui.file.setAttribute("aria-describedby", "file-name file-limit file-error");
  // Under the phrase box, while a file is shown: the box's phrase is not it.
  ui.fileShown = noteAfter(ui.file.closest("section").querySelector(".phrase-row"), "file-shown", "note");

  function showLimit(largest) {
    P.text.setNote(ui.limit, P.words.limit(largest));
  }

  // As a view of what is shown: which file, if any.
  function showWhatIsShown(shown) {
    var name = shown && shown.name;
    P.text.setText(ui.name, P.words.fileShown(name));
    P.text.setNote(ui.fileShown, name
      ? "Shown: the first line of " + name + ", not the phrase in the box; type in the box to code it instead."
      : "");
  }

  ui.file.addEventListener("change", function () {
    if (ui.file.files.length) {
      var file = ui.file.files[0];
      // Emptied, so that choosing the same file again is a change again.
      ui.file.value = "";
      if (P.file.onFile) {
        P.file.onFile(file);
      }
    }
  });

  P.file = {
    // page.js sets onFile(file).
    onFile: null,
    input: ui.file,
    showLimit: showLimit,
    // Why a file was not coded, beside the input, in view.
    fail: ui.error.show,
    // Says that the file being coded was stopped by a phrase typed since.
    stopped: function (name) {
      P.text.setNote(ui.stopped, P.words.stopped(name));
    },
    starting: function () {
      ui.error.hide();
      P.text.setNote(ui.stopped, "");
    },
    show: function (coded) {
      showWhatIsShown(coded);
      ui.error.hide();
    },
    // A file's phrase refused: the console's words beside the file input.
    refuse: function (refused) {
      showWhatIsShown(refused);
      if (refused.name) {
        ui.error.show(P.state.coder.contract.messages.prefix + refused.message);
      } else {
        ui.error.hide();
      }
    },
    clear: function () {
      showWhatIsShown(null);
    },
  };
  P.views.push(P.file);
})(PaircodePage);
