#include "frontends/engine_job.h"

#include <filesystem>
#include <system_error>

#include "frontends/engine_run.h"

namespace frontends {

std::optional<std::string> RunEngineJob(const EngineJob& job, const OutputRead& read, const EngineRunner& runner) {
  const std::string engine = "The engine " + job.engine;
  try {
    WriteDataFile(job.inputFile, job.inputText);
  } catch (const DataFileError& e) {
    return engine + " was not run: " + e.what() + ".";
  }

  std::error_code ec;
  std::filesystem::remove(job.outputFile, ec);
  if (ec) {
    return engine + " was not run: the old output file \"" + job.outputFile + "\" could not be removed (" +
           ec.message() + ").";
  }

  const int code = runner ? runner(job.engine) : RunEngineAndWait(job.engine);
  if (code == -1) {
    return engine +
           " could not be started: it was not found beside the program, in the current "
           "folder or on the search path, or it is not executable.";
  }
  if (code != 0) return engine + " failed with exit code " + std::to_string(code) + ".";

  if (!std::filesystem::exists(job.outputFile, ec)) return engine + " wrote no output file \"" + job.outputFile + "\".";
  try {
    DataReader output(job.outputFile);
    if (read) read(output);
  } catch (const DataFileError& e) {
    return engine + " wrote an unusable output file: " + e.what() + ".";
  }
  return std::nullopt;
}

}  // namespace frontends
