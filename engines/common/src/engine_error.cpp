#include "engines/engine_error.h"

namespace engines {

EngineError FileError(std::string_view file_name, std::string_view problem) {
  std::string text(file_name);
  text += ": ";
  text += problem;
  return EngineError(text);
}

}  // namespace engines
