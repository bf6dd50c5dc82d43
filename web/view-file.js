// A phrase from a file, chosen or dropped: coded in a worker, with its
// progress and a way to cancel it; its view asks the worker for windows.
"use strict";

(function (P) {
  var ui = {
    file: P.$("phrase-file"),
    progress: P.$("progress"),
    progressLabel: P.$("progress-label"),
    progressBar: P.$("progress-bar"),
    progressPhase: P.$("progress-phase"),
    cancel: P.$("cancel"),
    dropOverlay: P.$("drop-overlay"),
  };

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
        resolve(m.type === "window" ? m.window : m.blob);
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
      blob: function () {
        return ask({type: "blob"});
      },
      dispose: function () {
        worker.terminate();
      },
      fileName: name + ".paircode",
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

  function load(file) {
    if (!P.state.coder) {
      P.status("The coder is not loaded yet.");
      return;
    }
    stop();
    var worker = newWorker();
    var mine = {worker: worker, name: file.name};
    loading = mine;
    ui.progressLabel.textContent = "Coding " + file.name + " (" + file.size + " bytes)";
    ui.progress.hidden = false;
    ui.progressBar.value = 0;
    P.status("");
    showProgress({phase: "reading", done: 0, total: file.size});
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
            P.status("Coded " + file.name + ".");
          }
        });
      } else if (m.type === "refused") {
        worker.terminate();
        m.refused.phraseSize = m.cut ? m.cut.lineFeedAt - (m.cut.droppedReturn ? 1 : 0) : file.size;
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
        fail(file.name, /memory/i.test(event.message || "") ? "out of memory while coding the phrase" : event.message);
      }
    };
    worker.postMessage({type: "code", file: file});
  }

  // A file that could not be coded: its message, and the phrase shown before
  // stays as it was.
  function fail(name, message) {
    P.dialogue.showError(message);
    P.status(name + " was not coded; what is shown is the phrase before it.");
  }

  // Stops coding the file, if one is being coded; gives its name, or null.
  function stop() {
    if (!loading) {
      return null;
    }
    var name = loading.name;
    loading.worker.terminate();
    loading = null;
    clearProgress();
    return name;
  }

  // Stops coding the file at the person's asking, and says so.
  function cancel() {
    var name = stop();
    if (name !== null) {
      P.status("Cancelled: " + name + " was not coded; what is shown is the phrase before it.");
    }
  }

  ui.cancel.addEventListener("click", function () {
    cancel();
    ui.file.focus();
  });
  ui.file.addEventListener("change", function () {
    if (ui.file.files.length) {
      load(ui.file.files[0]);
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

  P.file = {load: load, stop: stop, cancel: cancel, clear: clearProgress};
})(PaircodePage);
