// A file dropped anywhere on the page: the overlay that says it will be
// coded while one is dragged over, and the file handed to page.js.
"use strict";

(function (P) {
  var overlay = P.$("drop-overlay");
  var depth = 0;

  function hasFiles(event) {
    return event.dataTransfer && Array.prototype.indexOf.call(event.dataTransfer.types, "Files") >= 0;
  }
  document.addEventListener("dragenter", function (event) {
    if (hasFiles(event)) {
      depth++;
      overlay.hidden = false;
    }
  });
  document.addEventListener("dragleave", function (event) {
    if (hasFiles(event) && --depth <= 0) {
      depth = 0;
      overlay.hidden = true;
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
    depth = 0;
    overlay.hidden = true;
    if (event.dataTransfer.files.length && P.drop.onFile) {
      P.drop.onFile(event.dataTransfer.files[0]);
    }
  });

  // page.js sets onFile(file).
  P.drop = {onFile: null};
})(PaircodePage);
