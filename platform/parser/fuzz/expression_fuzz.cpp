// Any expression text (and any variable name) given to the expression parser
// must end in a value or a ParserError, never in a crash or another exception.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/expression_parser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  // The first line, when there is one, names a variable; the rest is the text.
  const std::size_t newline = input.find('\n');
  const std::string_view name = newline == std::string_view::npos ? std::string_view("x") : input.substr(0, newline);
  const std::string_view text = newline == std::string_view::npos ? input : input.substr(newline + 1);
  platform::ExpressionParser parser;
  try {
    parser.SetVariable("a", 1.5);
    parser.SetVariable(name, 2);
  } catch (const platform::ParserError&) {}
  try {
    parser.SetExpression(text);
    parser.Value();
    parser.SetVariable("a", -3);
    parser.Value();
  } catch (const platform::ParserError&) {}
  return 0;
}
