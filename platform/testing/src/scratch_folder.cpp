/*
 * Implements the scratch folder, the working-directory guard and the whole-file helpers;
 * ScratchFolder's Write and Read go through WriteFile and ReadFile, so they throw
 * std::runtime_error in the same way.
 */
#include "platform/testing/scratch_folder.h"

#include <stdlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <vector>

namespace platform::testing {

ScratchFolder::ScratchFolder(std::string_view prefix) {
  // mkdtemp rewrites the six X's in place, so on success pattern holds the path of the folder it
  // made.
  std::string pattern = (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
  if (::mkdtemp(pattern.data()) == nullptr)
    throw std::runtime_error("cannot make a scratch folder " + pattern + ": " + std::strerror(errno));
  path_ = pattern;
}

ScratchFolder::~ScratchFolder() {
  // Removal errors are swallowed, since a destructor must not throw.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

void ScratchFolder::Write(std::string_view name, std::string_view bytes) const { WriteFile(path_ / name, bytes); }

std::string ScratchFolder::Read(std::string_view name) const { return ReadFile(path_ / name); }

bool ScratchFolder::Exists(std::string_view name) const { return std::filesystem::exists(path_ / name); }

std::string ScratchFolder::Listing() const {
  std::vector<std::string> names;
  // Only the top level is listed: a subfolder appears by its name, without its contents.
  for (const auto& entry : std::filesystem::directory_iterator(path_)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  std::string listing;
  for (const auto& name : names) listing += name + "\n";
  return listing;
}

// The old directory is saved in the initializer, before the change; if the change throws, no
// object is made and the directory stays as it was.
WorkingDirectory::WorkingDirectory(const std::filesystem::path& folder) : previous_(std::filesystem::current_path()) {
  std::filesystem::current_path(folder);
}

WorkingDirectory::~WorkingDirectory() {
  std::error_code ignored;
  std::filesystem::current_path(previous_, ignored);
}

void WriteFile(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // The stream's state covers both a failed open and a failed write.
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace platform::testing
