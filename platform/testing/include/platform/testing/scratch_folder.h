#pragma once
// Test support shared by every test program: a scratch folder that is gone
// when the test ends, a guard that makes a folder the working directory for a
// while, and whole-file reads and writes.
#include <filesystem>
#include <string>
#include <string_view>

namespace platform::testing {

// A fresh, empty folder of its own under the system's temporary folder
// (named <prefix>-XXXXXX by mkdtemp, so parallel tests never share one),
// removed with everything in it when the object goes. Throws
// std::runtime_error when the folder cannot be made.
class ScratchFolder {
 public:
  explicit ScratchFolder(std::string_view prefix = "suite-test");
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  // The path of `name` inside the folder.
  std::filesystem::path operator/(std::string_view name) const { return path_ / name; }
  // Writes or reads the file `name` inside the folder, byte for byte.
  void Write(std::string_view name, std::string_view bytes) const;
  std::string Read(std::string_view name) const;
  bool Exists(std::string_view name) const;
  // The names of the files in the folder, sorted, one a line.
  std::string Listing() const;

 private:
  std::filesystem::path path_;
};

// Makes `folder` the working directory while it lives; the one before comes
// back at the end, also when the test fails.
class WorkingDirectory {
 public:
  explicit WorkingDirectory(const std::filesystem::path& folder);
  ~WorkingDirectory();
  WorkingDirectory(const WorkingDirectory&) = delete;
  WorkingDirectory& operator=(const WorkingDirectory&) = delete;

 private:
  std::filesystem::path previous_;
};

// The file at `path` replaced by `bytes`; std::runtime_error when it cannot
// be written.
void WriteFile(const std::filesystem::path& path, std::string_view bytes);
// The bytes of the file at `path`; std::runtime_error when it cannot be read.
std::string ReadFile(const std::filesystem::path& path);

}  // namespace platform::testing
