// Moving between choosable items with the arrow keys: one tab stop for a
// group of items; the arrow keys, Home and End move within it.
"use strict";

(function (P) {
  function setTabStop(container, selector, item) {
    var old = container.querySelector(selector + '[tabindex="0"]');
    if (old && old !== item) {
      old.tabIndex = -1;
    }
    if (item) {
      item.tabIndex = 0;
    }
  }

  function focusItem(container, selector, item) {
    setTabStop(container, selector, item);
    if (item) {
      item.focus();
    }
  }

  // After a group is drawn anew: the item that was the tab stop stays it,
  // where it is still drawn; else its first item is.
  function resetTabStop(container, selector) {
    if (container.querySelector(selector + '[tabindex="0"]')) {
      return;
    }
    var first = container.querySelector(selector);
    if (first) {
      first.tabIndex = 0;
    }
  }

  function makeRoving(container, selector) {
    container.addEventListener("keydown", function (event) {
      var keys = ["ArrowLeft", "ArrowRight", "ArrowUp", "ArrowDown", "Home", "End"];
      if (keys.indexOf(event.key) < 0 || !event.target.matches(selector)) {
        return;
      }
      var items = Array.prototype.slice.call(container.querySelectorAll(selector));
      var at = items.indexOf(event.target);
      var to = at;
      if (event.key === "ArrowLeft" || event.key === "ArrowUp") {
        to = Math.max(0, at - 1);
      } else if (event.key === "ArrowRight" || event.key === "ArrowDown") {
        to = Math.min(items.length - 1, at + 1);
      } else if (event.key === "Home") {
        to = 0;
      } else {
        to = items.length - 1;
      }
      event.preventDefault();
      focusItem(container, selector, items[to]);
    });
    container.addEventListener("focusin", function (event) {
      if (event.target.matches(selector)) {
        setTabStop(container, selector, event.target);
      }
    });
  }

  P.roving = {make: makeRoving, focus: focusItem, reset: resetTabStop};
})(PaircodePage);
