// A refusal or a failure, shown beside the input that caused it: the page's
// one message at a time, the element that holds it named data-testid="error"
// while it is shown, tied to its input for a screen reader (aria-invalid,
// aria-describedby) and scrolled into view, so that a person who acted there
// sees it there, on a phone too.
"use strict";

(function (P) {
  // The message shown, or null: {node, input}.
  var shown = null;

  function hide(node, input) {
    node.hidden = true;
    node.textContent = "";
    node.removeAttribute("data-testid");
    if (input) {
      input.removeAttribute("aria-invalid");
    }
    if (shown && shown.node === node) {
      shown = null;
    }
  }

  // Makes a message's place right after `after`, for `input`, whose
  // description it joins.
  function place(id, after, input) {
    var node = P.text.el("p", "bad error-beside");
    node.id = id;
    node.hidden = true;
    node.setAttribute("role", "alert");
    after.parentNode.insertBefore(node, after.nextSibling);
    var described = (input.getAttribute("aria-describedby") || "").split(" ").filter(Boolean);
    if (described.indexOf(id) < 0) {
      described.push(id);
      input.setAttribute("aria-describedby", described.join(" "));
    }
    return {
      show: function (message) {
        if (shown && shown.node !== node) {
          hide(shown.node, shown.input);
        }
        shown = {node: node, input: input};
        P.text.setText(node, message);
        node.hidden = false;
        node.setAttribute("data-testid", "error");
        input.setAttribute("aria-invalid", "true");
        node.scrollIntoView({block: "nearest"});
      },
      hide: function () {
        if (!node.hidden) {
          hide(node, input);
        }
      },
      node: node,
    };
  }

  P.errors = {place: place};
})(PaircodePage);
