// One engine run with its failure checks, shared by Korvex and Glimmora.
//
// A run fails when the input file cannot be written, the engine cannot be
// started, it ends with a non-zero exit code or by a signal, the user cancels
// it, or its output file is missing, short or unreadable. The output file is
// removed before the engine starts (and after a cancelled run), so a result
// left over from an earlier run is never taken for the new one.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "frontends/data_file.h"
#include "frontends/engine_run.h"

namespace frontends {

struct EngineJob {
  std::string engine;      // bare program name, e.g. "tovrel4"
  std::string inputFile;   // e.g. "hinput.txt", in the current directory
  std::string inputText;   // the whole input file (DataFileText::Text())
  std::string outputFile;  // e.g. "houtput.txt", in the current directory
};

// Starts an engine and tells how its run ended (RunEngine by default; the
// window programs run it under a progress dialog).
using EngineRunner = std::function<EngineOutcome(std::string_view engine)>;

// Reads the items the caller needs; may throw DataFileError for its own checks.
using OutputRead = std::function<void(DataReader& output)>;

// Writes the input file, removes the old output file, runs the engine, checks
// how it ended and reads the output with `read`. Returns nothing on success,
// otherwise the message for the user, naming the engine and what went wrong
// (with the engine's own message line on a second line when it wrote one).
std::optional<std::string> RunEngineJob(const EngineJob& job, const OutputRead& read, const EngineRunner& runner = {});

}  // namespace frontends
