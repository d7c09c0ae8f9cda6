#pragma once
// The engines' one error convention: every failure is an EngineError whose
// text is the whole one-line message ("hinput.txt: line 3: ..."). The engine
// entry (engine_main.h) turns it into a line on standard error and a non-zero
// exit status.
#include <stdexcept>
#include <string>
#include <string_view>

namespace engines {

class EngineError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// An error about the contents of a named file: "<file>: <problem>".
EngineError FileError(std::string_view file_name, std::string_view problem);

}  // namespace engines
