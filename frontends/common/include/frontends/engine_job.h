// One engine run with its failure checks, shared by Korvex and Glimmora.
//
// A run fails when the input file cannot be written, the engine cannot be
// started, it ends with a non-zero exit code, or its output file is missing,
// short or unreadable. The output file is removed before the engine starts, so
// a result left over from an earlier run is never taken for the new one.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "frontends/data_file.h"

namespace frontends {

struct EngineJob {
  std::string engine;      // bare program name, e.g. "tovrel4"
  std::string inputFile;   // e.g. "hinput.txt", in the current directory
  std::string inputText;   // the whole input file (DataFileText::Text())
  std::string outputFile;  // e.g. "houtput.txt", in the current directory
};

// Starts an engine and returns its exit code (RunEngineAndWait by default).
using EngineRunner = std::function<int(std::string_view engine)>;

// Reads the items the caller needs; may throw DataFileError for its own checks.
using OutputRead = std::function<void(DataReader& output)>;

// Writes the input file, removes the old output file, runs the engine, checks
// its exit code and reads the output with `read`. Returns nothing on success,
// otherwise the message for the user, naming the engine and what went wrong.
std::optional<std::string> RunEngineJob(const EngineJob& job, const OutputRead& read, const EngineRunner& runner = {});

}  // namespace frontends
