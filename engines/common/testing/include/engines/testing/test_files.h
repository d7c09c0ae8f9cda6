#pragma once
// Test support for what engines meet in their folder and how they fail: files
// that are not regular files, the id of a process that has ended, and the
// message of a call that should fail.
#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <string>

namespace engines::testing {

// What MakeSpecialFile makes at a path an engine reads or writes.
enum class SpecialFile { NamedPipe, DeviceLink, Directory };

// Makes `path` (which must not exist) a named pipe, a symbolic link to
// `device`, or a directory. Throws std::runtime_error when it cannot.
void MakeSpecialFile(const std::filesystem::path& path, SpecialFile kind, const char* device = "/dev/null");

// The id of a process of this test that has ended (a child that exited and
// was waited for), as a writer killed earlier leaves it.
pid_t EndedProcessId();

// The message of the exception `call` throws, or "accepted" when it returns.
std::string ErrorText(const std::function<void()>& call);

}  // namespace engines::testing
