#include "engines/engine_main.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "engines/engine_error.h"

namespace engines {
namespace {

void PrintFailure(std::string_view program, std::string_view message) {
  std::string line(program);
  line += ": ";
  line += message;
  // One line, whatever the message holds.
  for (char& c : line) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  line += '\n';
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}

std::string SystemProblem(std::string_view what) { return std::string(what) + " (" + std::strerror(errno) + ")"; }

}  // namespace

int RunEngine(std::string_view program, const std::function<void()>& body) noexcept {
  try {
    body();
    return 0;
  } catch (const EngineError& e) {
    PrintFailure(program, e.what());
  } catch (const std::bad_alloc&) {
    PrintFailure(program, "not enough memory for this input");
  } catch (const std::exception& e) {
    PrintFailure(program, e.what());
  } catch (...) {
    PrintFailure(program, "unexpected failure");
  }
  return 1;
}

void WriteOutputFile(const std::filesystem::path& path, std::string_view text) {
  const std::string name = path.filename().string();
  const std::filesystem::path directory = path.parent_path();
  // O_EXCL on a name of our own: never follow or reuse someone else's file.
  std::filesystem::path temporary;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temporary = directory / ("." + name + "." + std::to_string(::getpid()) + "." + std::to_string(attempt) + ".tmp");
    fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) throw FileError(name, SystemProblem("cannot be written"));

  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t wrote = ::write(fd, text.data() + done, text.size() - done);
    if (wrote < 0) {
      if (errno == EINTR) continue;
      const std::string problem = SystemProblem("cannot be written");
      ::close(fd);
      ::unlink(temporary.c_str());
      throw FileError(name, problem);
    }
    done += static_cast<std::size_t>(wrote);
  }
  if (::close(fd) != 0) {
    const std::string problem = SystemProblem("cannot be written");
    ::unlink(temporary.c_str());
    throw FileError(name, problem);
  }
  if (std::rename(temporary.c_str(), path.c_str()) != 0) {
    const std::string problem = SystemProblem("cannot be replaced");
    ::unlink(temporary.c_str());
    throw FileError(name, problem);
  }
}

}  // namespace engines
