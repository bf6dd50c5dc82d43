// The contract: everything that the module and the page's JavaScript must
// agree on, as one JSON object that web/coder-api.js reads, so that each
// fact is written once, in C++, and no script writes it again.
#pragma once

#include <string>

namespace paircode::web {

// {"format": {...}, "pairKinds": {"new": 0, ...}, "byteKinds": {...},
// "stepFlags": {...}, "layouts": {"encoderStep": {"words": 2, "fields":
// {"first": {"word": 0, "shift": 0, "bits": 8}, ...}}, ...}, "errorKinds":
// {...}, "messages": {...}, "labels": {...}, "indexStride": n,
// "sessionRoom": n, "largestPhrase": n}. Made afresh at each call: the
// largest phrase changes with what the module holds.
std::string contract();

// The module's memory now (web/Memory.h): {"max": n, "grown": n, "held": n,
// "largestPhrase": n}.
std::string memory();

}  // namespace paircode::web
