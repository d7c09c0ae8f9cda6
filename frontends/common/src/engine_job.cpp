/*
 * Runs one engine job from start to finish: it writes the input file, removes any old output file,
 * runs the engine through the given runner or RunEngine, then opens the output with a DataReader
 * and passes that to the read callback. It returns empty on success. Otherwise it returns one
 * sentence for the user naming the step that failed, followed on a new line by the engine's last
 * reason line when there is one.
 */
#include "frontends/engine_job.h"

#include <filesystem>
#include <system_error>

namespace frontends {

std::optional<std::string> RunEngineJob(const EngineJob& job, const OutputRead& read, const EngineRunner& runner) {
  const std::string engine = "The engine " + job.engine;
  try {
    WriteDataFile(job.inputFile, job.inputText);
  } catch (const DataFileError& e) {
    return engine + " was not run: " + e.what() + ".";
  }

  std::error_code ec;
  // Removing the old file first means that any output file found later was written by this run.
  // For remove with an error_code, a file that is already absent is not an error.
  std::filesystem::remove(job.outputFile, ec);
  if (ec) {
    return engine + " was not run: the old output file " + FileInFolder(job.outputFile) + " could not be removed (" +
           ec.message() + ").";
  }

  const EngineOutcome outcome = runner ? runner(job.engine) : RunEngine(job.engine);
  const std::string reason = outcome.reason.empty() ? "" : "\n" + outcome.reason;
  switch (outcome.end) {
    case EngineOutcome::End::NotStarted:
      return engine +
             " could not be started: it was not found beside the program, in the current "
             "folder or on the search path, or it is not executable.";
    case EngineOutcome::End::Cancelled:
      // Any error from this remove is ignored; the message says the run was cancelled either way.
      std::filesystem::remove(job.outputFile, ec);  // whatever it wrote is no result
      return "The run of the engine " + job.engine + " was cancelled.";
    case EngineOutcome::End::Signalled:
      return engine + " was stopped by the signal " + SignalName(outcome.code) + "." + reason;
    case EngineOutcome::End::Exited:
      if (outcome.code != 0) return engine + " failed with exit code " + std::to_string(outcome.code) + "." + reason;
      break;
  }

  // An error while checking counts the same as no file.
  if (!std::filesystem::exists(job.outputFile, ec))
    return engine + " wrote no output file \"" + job.outputFile + "\"." + reason;
  try {
    // DataFileError thrown by the read callback is reported as unusable output too, just like a
    // failure to open the file.
    DataReader output(job.outputFile);
    if (read) read(output);
  } catch (const DataFileError& e) {
    return engine + " wrote an unusable output file: " + e.what() + ".";
  }
  return std::nullopt;
}

}  // namespace frontends
