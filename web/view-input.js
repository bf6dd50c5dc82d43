// The phrase box and the note on where a phrase was cut: a typed phrase is
// coded here, on the page's own thread, at each change of the box.
"use strict";

(function (P) {
  var ui = {phrase: P.$("phrase"), cutNote: P.$("cut-note")};

  function showCut(cut, name) {
    if (!cut) {
      P.text.setNote(ui.cutNote, "");
      return;
    }
    var what = name ? name + ": the phrase is the file's first line" : "The phrase is cut at its first line feed";
    P.text.setNote(
      ui.cutNote,
      what + ", up to the line feed at offset " + cut.lineFeedAt +
        (cut.droppedReturn ? " (the carriage return before it is dropped too)" : "") + "; the " + cut.bytesAfter +
        " bytes after it are not coded, as the console reads one line."
    );
  }

  // What is shown of a session coded on this thread.
  function localCoded(session, cut) {
    return {
      name: "",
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

  function code() {
    if (!P.state.coder) {
      return;
    }
    P.file.stop();
    P.status("");
    var line = PaircodeSession.cutLine(textEncoder.encode(ui.phrase.value));
    var made;
    try {
      made = PaircodeSession.makeSession(P.state.coder, line.phrase, function () {});
    } catch (err) {
      P.dialogue.showError((err && err.message) || "out of memory while compressing the phrase");
      return;
    }
    if (made.refused) {
      made.refused.phraseSize = line.phrase.length;
      made.refused.cut = line.cut;
      made.refused.name = "";
      P.refuse(made.refused);
    } else {
      P.show(localCoded(made, line.cut));
    }
  }

  ui.phrase.addEventListener("input", code);
  // One line: Enter ends nothing and adds nothing, as a pasted line feed
  // would only be cut off again.
  ui.phrase.addEventListener("keydown", function (event) {
    if (event.key === "Enter") {
      event.preventDefault();
    }
  });

  P.input = {
    code: code,
    show: function (coded) {
      showCut(coded.cut, coded.name);
    },
    refuse: function (refused) {
      showCut(refused.cut, refused.name);
    },
    clear: function () {
      showCut(null);
    },
  };
  P.views.push(P.input);
})(PaircodePage);
