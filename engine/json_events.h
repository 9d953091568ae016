// JSON text read as a stream of events, without building a document: for the
// files every start reads (the art and sound manifests), where a parser that
// builds nothing and goes through the text once is most of the cost.
//
// The grammar is strict JSON as nlohmann's parser takes it: one value, optionally
// behind a UTF-8 byte-order mark, nothing after it but white space (up to the end
// or a 0 byte, which ends the text there as for nlohmann); strings of
// valid UTF-8 with JSON's escapes (surrogate pairs whole); numbers in JSON's form.
// Nesting is kept on a heap stack, so no input reaches the call stack.
#pragma once
#include <string>
#include <string_view>

namespace vel {

class JsonEvents {
 public:
  enum class Scalar { Number, Other };  // Other: a string, true, false or null
  virtual ~JsonEvents() = default;
  virtual void Open(bool object) = 0;
  virtual void Close() = 0;
  // A member's name (unescaped), before its value.
  virtual void Key(std::string& name) = 0;
  // `number` is the value of a Number, 0 otherwise.
  virtual void Value(Scalar kind, double number) = 0;
};

// False when `text` is not one JSON value; the events up to the fault were sent.
bool ReadJsonEvents(std::string_view text, JsonEvents& events);

}  // namespace vel
