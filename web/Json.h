// Writes one JSON object's members into a string, with the commas between
// them: what the contract (web/Contract.cpp) is written with. Names and texts
// are written as they are, none of them holding a quote or a backslash.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace paircode::web {

class JsonObject {
 public:
  explicit JsonObject(std::string& out) : out_(out) { out_ += '{'; }

  void member(const char* name, std::uint64_t value) {
    key(name);
    out_ += std::to_string(value);
  }
  void member(const char* name, const char* text) {
    key(name);
    quoted(text);
  }
  // An object as the member `name`, to be ended before the next member.
  JsonObject object(const char* name) {
    key(name);
    return JsonObject(out_);
  }
  void end() { out_ += '}'; }

 private:
  void quoted(const char* text) {
    out_ += '"';
    out_ += text;
    out_ += '"';
  }
  void key(const char* name) {
    if (!empty_) {
      out_ += ',';
    }
    empty_ = false;
    quoted(name);
    out_ += ':';
  }

  std::string& out_;
  bool empty_ = true;
};

}  // namespace paircode::web
