/*
 * Makes what engine tests need to meet. MakeSpecialFile creates a named pipe, a symlink or a
 * directory. EndedProcessId forks a child that exits at once and reaps it, so the returned id
 * belongs to no running child. ErrorText turns a call's exception into its message.
 */
#include "engines/testing/test_files.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>

namespace engines::testing {

void MakeSpecialFile(const std::filesystem::path& path, SpecialFile kind, const char* device) {
  switch (kind) {
    case SpecialFile::NamedPipe:
      if (::mkfifo(path.c_str(), 0644) != 0) throw std::runtime_error("cannot make the named pipe " + path.string());
      return;
    case SpecialFile::DeviceLink: std::filesystem::create_symlink(device, path); return;
    case SpecialFile::Directory: std::filesystem::create_directory(path); return;
  }
}

pid_t EndedProcessId() {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  // waitpid reaps the child, so no zombie keeps the id alive.
  if (child < 0 || ::waitpid(child, nullptr, 0) != child) throw std::runtime_error("cannot run a child process");
  return child;
}

std::string ErrorText(const std::function<void()>& call) {
  try {
    call();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "accepted";
}

}  // namespace engines::testing
