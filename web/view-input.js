// The phrase box and the note on where a phrase was cut: a typed phrase is
// coded here, on the page's own thread, at each change of the box.
"use strict";

(function (P) {
  var ui = {phrase: P.$("phrase"), cutNote: P.$("cut-note"), returnNote: P.$("return-note")};

  // The phrase as typed and pasted. A textarea makes every carriage return a
  // line feed, where the console keeps one that ends no line; so the box
  // shows each as kReturnShown, one character for one, and the phrase keeps
  // it here. Every change of the box is laid over the phrase by what it
  // replaced: the text before and after the change stays the phrase's own.
  var kReturnShown = "\u240d";
  var phrase = ui.phrase.value;

  function shownInBox(text) {
    return text.replace(/\r/g, kReturnShown);
  }

  function takeBoxChange() {
    var now = ui.phrase.value;
    var was = shownInBox(phrase);
    var head = 0;
    var limit = Math.min(now.length, was.length);
    while (head < limit && now.charCodeAt(head) === was.charCodeAt(head)) {
      head++;
    }
    var tail = 0;
    while (tail < limit - head && now.charCodeAt(now.length - 1 - tail) === was.charCodeAt(was.length - 1 - tail)) {
      tail++;
    }
    phrase = phrase.slice(0, head) + now.slice(head, now.length - tail) + phrase.slice(phrase.length - tail);
  }

  // A paste that holds a carriage return is put in by hand, as the box
  // would turn it into a line feed.
  function paste(event) {
    var text = event.clipboardData ? event.clipboardData.getData("text/plain") : "";
    if (text.indexOf("\r") < 0) {
      return;
    }
    event.preventDefault();
    var from = ui.phrase.selectionStart;
    var to = ui.phrase.selectionEnd;
    phrase = phrase.slice(0, from) + text + phrase.slice(to);
    ui.phrase.value = shownInBox(phrase);
    ui.phrase.setSelectionRange(from + text.length, from + text.length);
    code();
  }

  function showCut(cut, name) {
    if (!cut) {
      P.text.setNote(ui.cutNote, "");
      return;
    }
    var what = name ? name + ": the phrase is the file's first line" : "The phrase is cut at its first line feed";
    var after = cut.bytesAfter === 0 ? "nothing follows it"
      : cut.bytesAfter === 1 ? "the 1 byte after it is not coded"
      : "the " + cut.bytesAfter + " bytes after it are not coded";
    P.text.setNote(
      ui.cutNote,
      what + ", up to the line feed at offset " + cut.lineFeedAt +
        (cut.droppedReturn ? " (the carriage return before it is dropped too)" : "") + "; " + after +
        ", as the console reads one line."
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
      step: function (pair, bytesShown) {
        return Promise.resolve(session.step(pair, bytesShown));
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
    P.status("");
    // Says so if a file was being coded: what is typed replaces it.
    P.file.stop();
    P.text.setNote(
      ui.returnNote,
      phrase.indexOf("\r") >= 0
        ? "The box shows each carriage return as " + kReturnShown + "; the phrase holds it, byte 0d, as the console does."
        : ""
    );
    var bytes = textEncoder.encode(phrase);
    // A phrase too long to code between two frames goes to the worker.
    if (P.file.codePhrase(bytes)) {
      return;
    }
    var line = PaircodeSession.cutLine(bytes);
    var made;
    try {
      made = PaircodeSession.makeSession(P.state.coder, line.phrase, function () {});
    } catch (err) {
      P.dialogue.showError((err && err.message) ||
        P.state.coder.outOfMemoryWhile(P.state.coder.contract.messages.compressingThePhrase));
      ui.phrase.setAttribute("aria-invalid", "true");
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

  ui.phrase.addEventListener("input", function () {
    takeBoxChange();
    code();
  });
  ui.phrase.addEventListener("paste", paste);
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
      ui.phrase.removeAttribute("aria-invalid");
    },
    // The box is marked only where the phrase refused is the one it holds.
    refuse: function (refused) {
      showCut(refused.cut, refused.name);
      if (refused.name) {
        ui.phrase.removeAttribute("aria-invalid");
      } else {
        ui.phrase.setAttribute("aria-invalid", "true");
      }
    },
    clear: function () {
      showCut(null);
      ui.phrase.removeAttribute("aria-invalid");
    },
  };
  P.views.push(P.input);
})(PaircodePage);
