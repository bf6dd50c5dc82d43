// A phrase from a file, chosen or dropped, or typed too long to code between
// two frames: coded in a worker, with its progress, a way to cancel it, and
// the page's limit beside the file input; its view asks the worker for
// windows.
"use strict";

(function (P) {
  // A typed phrase of this many bytes or more is coded in the worker, as a
  // file is: beyond it, coding it here would hold the page past a frame or
  // two.
  var kPhraseForTheWorker = 1 << 18;

  var ui = {
    file: P.$("phrase-file"),
    progress: P.$("progress"),
    progressLabel: P.$("progress-label"),
    progressBar: P.$("progress-bar"),
    progressPhase: P.$("progress-phase"),
    cancel: P.$("cancel"),
    dropOverlay: P.$("drop-overlay"),
    dropZone: P.$("drop-zone"),
  };

  // Beside the file input: the largest phrase the page codes, and why a file
  // was not coded, in view where it was chosen.
  function noteAfter(node, id, className) {
    var note = P.text.el("p", className);
    note.id = id;
    note.hidden = true;
    node.parentNode.insertBefore(note, node.nextSibling);
    return note;
  }
  ui.fileError = noteAfter(ui.dropZone, "file-error", "bad");
  ui.fileError.setAttribute("role", "alert");
  ui.limit = noteAfter(ui.dropZone, "file-limit", "help");
  ui.stopped = noteAfter(ui.dropZone, "file-stopped", "note");
  ui.file.setAttribute("aria-describedby", "file-limit file-error");
  // Under the phrase box, while a file is shown: the box's phrase is not it.
  ui.fileShown = noteAfter(ui.file.closest("section").querySelector(".phrase-row"), "file-shown", "note");

  // The largest phrase, as the page states it; a larger file is refused in
  // those words before a worker starts on it.
  var largest = Infinity;

  // Says the page's limit, once the coder tells it.
  function showLimit(coder) {
    largest = coder.largestPhrase();
    var mib = Math.floor(largest / (1 << 20));
    ui.limit.textContent = "The page codes a phrase of up to " + mib.toLocaleString("en") +
      " MiB, as far as its memory reaches; the console has no such limit.";
    ui.limit.hidden = false;
  }

  function showFileError(message) {
    ui.fileError.textContent = P.state.coder.contract.messages.prefix + message;
    ui.fileError.hidden = false;
    // The page's one "error" while it is shown; the dialogue's is hidden.
    ui.fileError.setAttribute("data-testid", "error");
  }

  function clearFileError() {
    ui.fileError.hidden = true;
    ui.fileError.textContent = "";
    ui.fileError.removeAttribute("data-testid");
  }

  // The file being coded: {worker, name}, or null.
  var loading = null;
  var workerUrl = null;

  function newWorker() {
    if (!workerUrl) {
      workerUrl = URL.createObjectURL(
        new Blob([PaircodeCoder.source, "\n", PaircodeWorkerSource], {type: "text/javascript"}));
    }
    return new Worker(workerUrl);
  }

  // What is shown of a session that a worker holds.
  function workerCoded(worker, summary, cut, name) {
    var pending = new Map();
    var nextId = 1;
    worker.onmessage = function (event) {
      var m = event.data;
      var resolve = pending.get(m.id);
      if (resolve) {
        pending.delete(m.id);
        resolve(m.type === "window" ? m.window : m.type === "step" ? m.step : m.blob);
      }
    };
    function ask(message) {
      return new Promise(function (resolve) {
        message.id = nextId++;
        pending.set(message.id, resolve);
        worker.postMessage(message);
      });
    }
    return {
      name: name,
      summary: summary,
      cut: cut,
      window: function (from, count) {
        return ask({type: "window", from: from, count: count});
      },
      step: function (pair, bytesShown) {
        return ask({type: "step", pair: pair, bytesShown: bytesShown});
      },
      blob: function () {
        return ask({type: "blob"});
      },
      dispose: function () {
        worker.terminate();
      },
      fileName: (name || "phrase") + ".paircode",
    };
  }

  var phaseWords = {
    reading: "Step 1 of 3: reading",
    compressing: "Step 2 of 3: compressing",
    restoring: "Step 3 of 3: restoring",
  };

  function showProgress(m) {
    ui.progressPhase.textContent =
      phaseWords[m.phase] + (m.total ? " " + Math.floor((100 * m.done) / m.total) + " %" : "");
    if (m.phase === "reading" && m.total) {
      ui.progressBar.value = m.done / m.total;
    } else {
      ui.progressBar.removeAttribute("value");
    }
  }

  function clearProgress() {
    ui.progress.hidden = true;
  }

  function bytesWord(n) {
    return n.toLocaleString("en") + (n === 1 ? " byte" : " bytes");
  }

  // Codes `file` in a worker: a File, or {name, bytes} for a long typed
  // phrase, which is handed over without a copy.
  function load(file) {
    if (!P.state.coder) {
      P.status("The coder is not loaded yet.");
      return;
    }
    stopQuietly();
    clearFileError();
    P.text.setNote(ui.stopped, "");
    var typed = !(file instanceof Blob);
    var size = typed ? file.bytes.length : file.size;
    if (size > largest) {
      var words = P.state.coder.contract.messages;
      fail(file.name, P.state.coder.outOfMemoryWhile(typed ? words.compressingThePhrase : words.readingThePhrase));
      return;
    }
    var worker = newWorker();
    var mine = {worker: worker, name: file.name, typed: typed};
    loading = mine;
    ui.progressLabel.textContent = typed
      ? "Coding the typed phrase (" + bytesWord(size) + ")"
      : "Coding " + file.name + " (" + bytesWord(size) + ")";
    ui.progress.hidden = false;
    ui.progressBar.value = 0;
    P.status("");
    showProgress(typed ? {phase: "compressing"} : {phase: "reading", done: 0, total: size});
    worker.onmessage = function (event) {
      if (loading !== mine) {
        return;
      }
      var m = event.data;
      if (m.type === "progress") {
        showProgress(m);
        return;
      }
      loading = null;
      clearProgress();
      if (m.type === "coded") {
        // Said once its lines and pairs are drawn, which the worker sends after.
        var coded = workerCoded(worker, m.summary, m.cut, file.name);
        P.show(coded).then(function () {
          if (P.isShown(coded)) {
            P.status(typed ? "" : "Coded " + file.name + ".");
          }
        });
      } else if (m.type === "refused") {
        worker.terminate();
        m.refused.phraseSize = m.phraseSize;
        m.refused.cut = m.cut;
        m.refused.name = file.name;
        P.refuse(m.refused);
      } else {
        worker.terminate();
        fail(file.name, m.message);
      }
    };
    worker.onerror = function (event) {
      event.preventDefault();
      if (loading === mine) {
        loading = null;
        clearProgress();
        worker.terminate();
        var words = P.state.coder.contract.messages;
        fail(file.name, /memory/i.test(event.message || "")
          ? P.state.coder.outOfMemoryWhile(words.compressingThePhrase) : event.message);
      }
    };
    if (typed) {
      worker.postMessage({type: "code", bytes: file.bytes}, [file.bytes.buffer]);
    } else {
      worker.postMessage({type: "code", file: file});
    }
  }

  // A file that could not be coded: its message beside the file input, and
  // the phrase shown before stays as it was. A typed phrase's failure is the
  // dialogue's, as when it is coded on the page's own thread.
  function fail(name, message) {
    if (name) {
      showFileError(message);
    } else {
      P.dialogue.showError(message);
    }
    P.status((name || "The typed phrase") + " was not coded; what is shown is the phrase before it.");
  }

  // Stops coding the file, if one is being coded; gives its name, or null.
  function stopQuietly() {
    if (!loading) {
      return null;
    }
    var name = loading.typed ? "the typed phrase" : loading.name;
    loading.worker.terminate();
    loading = null;
    clearProgress();
    return name;
  }

  // Stops coding the file because the phrase box changed, and says so: what
  // is typed is coded instead.
  function stop() {
    var name = stopQuietly();
    if (name !== null) {
      P.text.setNote(ui.stopped, "Stopped coding " + name + ": the phrase typed since is coded instead.");
    }
    clearFileError();
    return name;
  }

  // Stops coding the file at the person's asking, and says so.
  function cancel() {
    var name = stopQuietly();
    if (name !== null) {
      P.status("Cancelled: " + name + " was not coded; what is shown is the phrase before it.");
    }
  }

  // Codes `bytes`, a typed phrase, here if it is short and in the worker if
  // not; gives back false for a short one, which the caller codes.
  function codePhrase(bytes) {
    if (bytes.length < kPhraseForTheWorker) {
      return false;
    }
    load({name: "", bytes: bytes});
    return true;
  }

  ui.cancel.addEventListener("click", function () {
    cancel();
    ui.file.focus();
  });
  ui.file.addEventListener("change", function () {
    if (ui.file.files.length) {
      var file = ui.file.files[0];
      // Emptied, so that choosing the same file again is a change again; the
      // progress and then the phrase box name the file.
      ui.file.value = "";
      load(file);
    }
  });

  function hasFiles(event) {
    return event.dataTransfer && Array.prototype.indexOf.call(event.dataTransfer.types, "Files") >= 0;
  }
  var dragDepth = 0;
  document.addEventListener("dragenter", function (event) {
    if (hasFiles(event)) {
      dragDepth++;
      ui.dropOverlay.hidden = false;
    }
  });
  document.addEventListener("dragleave", function (event) {
    if (hasFiles(event) && --dragDepth <= 0) {
      dragDepth = 0;
      ui.dropOverlay.hidden = true;
    }
  });
  document.addEventListener("dragover", function (event) {
    if (hasFiles(event)) {
      event.preventDefault();
      event.dataTransfer.dropEffect = "copy";
    }
  });
  document.addEventListener("drop", function (event) {
    if (!hasFiles(event)) {
      return;
    }
    event.preventDefault();
    dragDepth = 0;
    ui.dropOverlay.hidden = true;
    if (event.dataTransfer.files.length) {
      load(event.dataTransfer.files[0]);
    }
  });

  // As a view of what is shown: says, under the phrase box, when it is a
  // file's phrase and not the box's.
  function showWhatIsShown(coded) {
    P.text.setNote(ui.fileShown, coded && coded.name
      ? "Shown: the first line of " + coded.name + ", not the phrase in the box; type in the box to code it instead."
      : "");
  }
  P.views.push({
    show: showWhatIsShown,
    refuse: function (refused) {
      showWhatIsShown(refused);
    },
    clear: function () {
      showWhatIsShown(null);
    },
  });

  P.file = {
    load: load,
    stop: stop,
    cancel: cancel,
    clear: clearProgress,
    codePhrase: codePhrase,
    showLimit: showLimit,
    newWorker: newWorker,
  };
})(PaircodePage);
