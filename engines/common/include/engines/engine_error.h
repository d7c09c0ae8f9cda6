#pragma once
// The engines' one error convention: every failure is an EngineError whose
// text is the whole one-line message ("hinput.txt: line 3: ..."). The engine
// entry (engine_main.h) turns it into a line on standard error and a non-zero
// exit status.
#include <sys/types.h>

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace engines {

class EngineError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// An error about the contents of a named file: "<file>: <problem>".
EngineError FileError(std::string_view fileName, std::string_view problem);

// What a file of `mode` (st_mode) that is not a regular file is, for a
// message: "is a named pipe, not a regular file", "is a device, ...", ...
std::string NotRegularFile(mode_t mode);

// A problem with the reason of the failed system call: "<what> (<errno text>)".
std::string SystemProblem(std::string_view what);

// A number for a message: the shortest text that reads back as the same
// value ("0.1", "10000001", "2e+07"), so a value just beyond a limit never
// shows as the limit.
std::string NumberText(double value);
std::string NumberText(float value);

// Most characters of a file's text that a message quotes.
inline constexpr std::size_t kQuotedCharacters = 40;

// `text` made safe and unambiguous for one line on a terminal: blanks for tabs
// and line breaks; every byte of a character that shows nothing or only a
// blank (controls, no-break and zero-width spaces, the byte-order mark, the
// Unicode line separators and bidirectional controls, ...) and every byte that
// is not part of well-formed UTF-8 written as \xHH ("\xEF\xBB\xBF"); other
// characters kept. Cut after `most` characters of `text`, with "..." when
// anything was cut. Text already made printable comes back unchanged.
std::string PrintableText(std::string_view text, std::size_t most);

}  // namespace engines
