// The phrase box, the note on where a phrase was cut, and a typed phrase's
// refusal or failure beside the box: each change of the box goes to page.js,
// which codes it.
"use strict";

(function (P) {
  var ui = {phrase: P.$("phrase"), cutNote: P.$("cut-note"), returnNote: P.$("return-note")};
  ui.error = P.errors.place("phrase-error", ui.phrase, ui.phrase);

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
      : "the " + P.text.number(cut.bytesAfter) + " bytes after it are not coded";
    P.text.setNote(
      ui.cutNote,
      what + ", up to the line feed at offset " + P.text.number(cut.lineFeedAt) +
        (cut.droppedReturn ? " (the carriage return before it is dropped too)" : "") + "; " + after +
        ", as the console reads one line."
    );
  }

  var textEncoder = new TextEncoder();

  // Hands the box's phrase to page.js, which codes it.
  function code() {
    P.text.setNote(
      ui.returnNote,
      phrase.indexOf("\r") >= 0
        ? "The box shows each carriage return as " + kReturnShown + "; the phrase holds it, byte 0d, as the console does."
        : ""
    );
    if (P.input.onPhrase) {
      P.input.onPhrase(textEncoder.encode(phrase));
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
    // page.js sets onPhrase(bytes).
    onPhrase: null,
    code: code,
    box: ui.phrase,
    show: function (coded) {
      showCut(coded.cut, coded.name);
      ui.error.hide();
    },
    // The box is marked only where the phrase refused is the one it holds.
    refuse: function (refused) {
      showCut(refused.cut, refused.name);
      if (refused.name) {
        ui.error.hide();
      } else {
        ui.error.show(P.state.coder.contract.messages.prefix + refused.message);
      }
    },
    // A typed phrase that could not be coded: the console's words.
    fail: function (message) {
      ui.error.show(P.state.coder.contract.messages.prefix + message);
    },
    clear: function () {
      showCut(null);
      ui.error.hide();
    },
  };
  P.views.push(P.input);
})(PaircodePage);
