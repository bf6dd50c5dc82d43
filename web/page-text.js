// The page's scripts share the one namespace PaircodePage, made here: this
// file is the first of them. It holds what every view draws with: bytes as
// the console's characters, pairs as a person reads them, and small helpers
// for the DOM.
"use strict";

var PaircodePage = {
  // The views of a coded phrase, in the order they are drawn; each view's
  // file adds itself (see page.js for what a view has).
  views: [],
};

(function (P) {
  // The format's constants (codeBit, firstCode, codeCount, padCharacter), as
  // the coder's contract gives them; page.js sets them once it has loaded.
  P.format = null;

  P.$ = function (id) {
    return document.getElementById(id);
  };

  function hex2(b) {
    return (b < 16 ? "0" : "") + b.toString(16);
  }

  function sameBytes(a, b) {
    if (!a || a.length !== b.length) {
      return false;
    }
    for (var i = 0; i < a.length; i++) {
      if (a[i] !== b[i]) {
        return false;
      }
    }
    return true;
  }

  function hexOf(bytes) {
    var parts = new Array(bytes.length);
    for (var i = 0; i < bytes.length; i++) {
      parts[i] = hex2(bytes[i]);
    }
    return parts.join(" ");
  }

  function isControl(b) {
    return b < 0x20 || b === 0x7f;
  }

  function el(tag, className, text) {
    var node = document.createElement(tag);
    if (className) {
      node.className = className;
    }
    if (text !== undefined) {
      node.textContent = text;
    }
    return node;
  }

  // A control character, kept as itself in the text (so that the text is the
  // byte string) and drawn as its hex value.
  function controlSpan(b) {
    var span = el("span", "ctl", String.fromCharCode(b));
    span.dataset.hex = hex2(b);
    span.title = "control character 0x" + hex2(b);
    return span;
  }

  // The length of the UTF-8 sequence that starts at bytes[i], or 0 where none
  // does.
  function utf8Length(bytes, i) {
    var b = bytes[i];
    var n = b >= 0xf0 && b <= 0xf4 ? 4 : b >= 0xe0 && b <= 0xef ? 3 : b >= 0xc2 && b <= 0xdf ? 2 : 0;
    if (n === 0 || i + n > bytes.length) {
      return 0;
    }
    for (var k = 1; k < n; k++) {
      if ((bytes[i + k] & 0xc0) !== 0x80) {
        return 0;
      }
    }
    return n;
  }

  var utf8 = new TextDecoder("utf-8");

  // Appends `bytes` to `parent` as the console's characters: printable ones
  // as text, control characters and bytes that are no character as marks.
  // opts.pad: index of the pad space; opts.mark: index of a byte to mark.
  function appendBytes(parent, bytes, opts) {
    opts = opts || {};
    var run = "";
    function flush() {
      if (run) {
        parent.appendChild(document.createTextNode(run));
        run = "";
      }
    }
    for (var i = 0; i < bytes.length; i++) {
      var b = bytes[i];
      var node = null;
      var width = 1;
      if (b >= 0x80) {
        width = utf8Length(bytes, i) || 1;
        node = width > 1 ? el("span", "wide", utf8.decode(bytes.subarray(i, i + width))) : el("span", "raw", hex2(b));
      } else if (i === opts.pad) {
        node = el("span", "pad", " ");
        node.title = "the pad space";
      } else if (isControl(b)) {
        node = controlSpan(b);
      }
      if (opts.mark !== undefined && opts.mark >= i && opts.mark < i + width) {
        var mark = el("mark", "refused");
        if (node) {
          mark.appendChild(node);
        } else {
          mark.textContent = String.fromCharCode(b);
        }
        node = mark;
      }
      if (node) {
        flush();
        parent.appendChild(node);
      } else {
        run += String.fromCharCode(b);
      }
      i += width - 1;
    }
    flush();
  }

  // A character of a pair as a person reads it aloud.
  function spoken(b, isPad) {
    if (isPad) {
      return "pad space";
    }
    if (b === 0x20) {
      return "space";
    }
    if (isControl(b) || b >= 0x80) {
      return "byte 0x" + hex2(b);
    }
    return String.fromCharCode(b);
  }

  function spokenPair(first, second, secondIsPad) {
    return spoken(first, false) + " " + spoken(second, secondIsPad);
  }

  // A pair's two characters, spaces and the pad made visible.
  function pairChars(first, second, secondIsPad) {
    var box = el("span", "chars");
    [first, second].forEach(function (b, i) {
      if (i === 1 && secondIsPad) {
        box.appendChild(el("span", "pad", " "));
      } else if (b === 0x20) {
        box.appendChild(el("span", "sp", " "));
      } else if (isControl(b) || b >= 0x80) {
        var c = el("span", "ctl");
        c.dataset.hex = hex2(b);
        box.appendChild(c);
      } else {
        box.appendChild(document.createTextNode(String.fromCharCode(b)));
      }
    });
    return box;
  }

  function quoted(b) {
    return b === 0x20 ? "space" : isControl(b) || b >= 0x80 ? "0x" + hex2(b) : "“" + String.fromCharCode(b) + "”";
  }

  function clear(node) {
    node.textContent = "";
  }

  // Makes the children of `container` one node an item of `items`, keeping
  // each node whose item has the key it was made for: a key typed costs the
  // nodes it changed, and the browser lays out and paints no others. From the
  // first item whose key differs on, nodes are made anew (a change shifts
  // the pairs after it).
  function reconcile(container, items, keyOf, make) {
    var child = container.firstChild;
    for (var i = 0; i < items.length; i++) {
      var key = keyOf(items[i]);
      if (child && child.paircodeKey === key) {
        child = child.nextSibling;
        continue;
      }
      var node = make(items[i]);
      node.paircodeKey = key;
      if (child) {
        container.replaceChild(node, child);
        child = node.nextSibling;
      } else {
        container.appendChild(node);
      }
    }
    if (child) {
      var rest = document.createRange();
      rest.setStartBefore(child);
      rest.setEndAfter(container.lastChild);
      rest.deleteContents();
    }
  }

  // A count as every figure on the page is written: with separators.
  function number(n) {
    return n.toLocaleString("en");
  }

  // `count` and its noun, the noun in the plural unless count is 1.
  function counted(count, noun, plural) {
    return number(count) + " " + (count === 1 ? noun : plural || noun + "s");
  }

  // Sets a node's text where it differs: the same words set again would be
  // laid out and painted again at each key.
  function setText(node, text) {
    if (node.textContent !== text) {
      node.textContent = text;
    }
  }

  function setNote(node, text) {
    setText(node, text || "");
    if (node.hidden !== !text) {
      node.hidden = !text;
    }
  }

  // A size of a MiB or more in MiB as well, where its digits are hard to read.
  function inMiB(size) {
    return size >= 1 << 20 ? " (" + (size / (1 << 20)).toFixed(1) + " MiB)" : "";
  }

  // Whether the pair `k` holds the pad space (the last pair of an odd phrase).
  function isPadPair(summary, k) {
    return summary.paddedSize > summary.phraseSize && k === summary.pairCount - 1;
  }

  // Marks, inside `container`, what stands for the chosen code (its entry
  // `entry` of the coder's table, or none), and the pair where it was first
  // seen; code null marks nothing. Each code's button says whether it is the
  // chosen one (aria-pressed), so that a screen reader says so too.
  function markChosen(container, code, entry) {
    container.querySelectorAll(".chosen, .first-seen").forEach(function (node) {
      node.classList.remove("chosen", "first-seen");
    });
    container.querySelectorAll("button[data-code]").forEach(function (node) {
      var pressed = String(node.dataset.code === String(code));
      if (node.getAttribute("aria-pressed") !== pressed) {
        node.setAttribute("aria-pressed", pressed);
      }
    });
    if (code === null) {
      return;
    }
    container.querySelectorAll('[data-code="' + code + '"]').forEach(function (node) {
      node.classList.add("chosen");
      if (entry && node.dataset.pair === String(entry.firstPair)) {
        node.classList.add("first-seen");
      }
    });
  }

  // Marks, inside `container`, the item of the stepper's pair `pair` (its
  // data-pair), and no other; null marks none.
  function markStepped(container, pair) {
    container.querySelectorAll(".stepped").forEach(function (node) {
      node.classList.remove("stepped");
    });
    if (pair !== null) {
      var node = container.querySelector('[data-pair="' + pair + '"]');
      if (node) {
        node.classList.add("stepped");
      }
    }
  }

  // Saves `blob` as a download named `name`.
  function download(blob, name) {
    var url = URL.createObjectURL(blob);
    var a = document.createElement("a");
    a.href = url;
    a.download = name;
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(function () {
      URL.revokeObjectURL(url);
    }, 10000);
  }

  P.text = {
    markStepped: markStepped,
    download: download,
    hex2: hex2,
    hexOf: hexOf,
    sameBytes: sameBytes,
    isControl: isControl,
    el: el,
    appendBytes: appendBytes,
    spoken: spoken,
    spokenPair: spokenPair,
    pairChars: pairChars,
    quoted: quoted,
    clear: clear,
    reconcile: reconcile,
    setText: setText,
    setNote: setNote,
    counted: counted,
    number: number,
    inMiB: inMiB,
    isPadPair: isPadPair,
    markChosen: markChosen,
  };
})(PaircodePage);
