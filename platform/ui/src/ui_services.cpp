/*
 * Holds the parts of UiServices that need no toolkit: the Yes/No question, the default
 * RunWithProgress that nobody watches, parsing of file filters, and finding and showing a
 * program's help file. ShowHelp looks beside the program and then in the installed help folder,
 * then picks ShowHelpPage or OpenDocument by the file's extension. When it finds no help file, or
 * the file cannot be opened, it shows a message box.
 */
#include "platform/ui/ui_services.h"

#include "platform/ui/install_layout.h"

#include <array>
#include <system_error>

namespace platform::ui {

// With Yes as the default, plain MessageBox is enough, since its default is the first button, Yes.
// Closing the box gives No, so the result is false.
bool UiServices::AskYesNo(std::string_view text, std::string_view caption, Answer defaultButton) {
  if (defaultButton == Answer::Yes) return MessageBox(text, caption, Icon::Question, Buttons::YesNo) == Answer::Yes;
  return MessageBoxWithDefault(text, caption, Icon::Question, Buttons::YesNo, defaultButton) == Answer::Yes;
}

namespace {

// The progress of work that nobody watches.
class UnwatchedProgress : public platform::Progress {
 public:
  // Reports are dropped, and cancelling is never requested.
  void Report(long long, long long, std::string_view) override {}
  bool CancelRequested() const override { return false; }
};

}  // namespace

// `update` runs once on both paths, and the bare throw passes on the work's own exception.
void RunThenUpdate(const std::function<void(platform::Progress&)>& work, platform::Progress& progress,
                   const std::function<void()>& update) {
  try {
    work(progress);
  } catch (...) {
    if (update) update();
    throw;
  }
  if (update) update();
}

void UiServices::RunWithProgress(std::string_view, const std::function<void(platform::Progress&)>& work,
                                 const std::function<void()>& update) {
  UnwatchedProgress progress;
  RunThenUpdate(work, progress, update);
}

namespace {

// Empty parts are kept: "a||b" gives "a", "", "b", and an empty text gives one empty part. On the
// last part npos is the length, so substr takes the rest.
std::vector<std::string> Split(std::string_view text, char separator) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = text.find(separator, start);
    parts.emplace_back(text.substr(start, end == std::string_view::npos ? end : end - start));
    if (end == std::string_view::npos) return parts;
    start = end + 1;
  }
}

}  // namespace

std::vector<FileFilter> ParseFilter(std::string_view filter) {
  std::vector<FileFilter> entries;
  if (filter.empty()) return entries;
  const std::vector<std::string> fields = Split(filter, '|');
  // Fields are taken in pairs while both halves exist; "A|*.a|B" has three fields and gives one
  // entry, dropping "B".
  for (std::size_t i = 0; i + 1 < fields.size(); i += 2) {
    FileFilter entry{fields[i], {}};
    for (std::string& pattern : Split(fields[i + 1], ';')) {
      // Empty patterns from ";;" or a trailing ';' are skipped; an entry left with no patterns is
      // still kept.
      if (pattern.empty()) continue;
      entry.patterns.push_back(pattern == "*.*" ? "*" : std::move(pattern));
    }
    entries.push_back(std::move(entry));
  }
  return entries;
}

std::filesystem::path ExecutableDir() {
  std::error_code error;
  // Reads the Linux /proc link to the running executable; any error gives an empty path.
  const std::filesystem::path exe = std::filesystem::canonical("/proc/self/exe", error);
  return error ? std::filesystem::path{} : exe.parent_path();
}

std::optional<std::filesystem::path> FindHelpFile(const std::filesystem::path& folder, std::string_view program) {
  if (folder.empty() || program.empty()) return std::nullopt;
  // The order sets priority: when several files exist, the HTML page wins.
  static constexpr std::array<std::string_view, 5> kExtensions{".html", ".htm", ".pdf", ".chm", ".hlp"};
  for (std::string_view extension : kExtensions) {
    std::filesystem::path candidate = folder / (std::string(program) + std::string(extension));
    std::error_code error;
    // The error-code form makes an inaccessible candidate count as missing instead of throwing.
    if (std::filesystem::is_regular_file(candidate, error)) return candidate;
  }
  return std::nullopt;
}

std::string NoHelpText(std::string_view program) {
  return "No help file is installed for " + std::string(program) + ".";
}

void ShowHelp(UiServices& ui, std::string_view program, std::string_view topic, const std::filesystem::path& folder) {
  // Beside the program (the build's bin folder), else where an install puts the help pages.
  std::optional<std::filesystem::path> file = FindHelpFile(folder, program);
  // An empty folder gives an empty installed help folder, for which FindHelpFile returns nothing.
  if (!file) file = FindHelpFile(InstalledHelpDir(folder), program);
  if (!file) {
    ui.MessageBox(NoHelpText(program), program, Icon::Information, Buttons::Ok);
    return;
  }
  const std::string extension = file->extension().string();
  const bool html = extension == ".html" || extension == ".htm";
  // The extension test is case-sensitive, so "Help.HTML" is opened as a plain document at its
  // start, without the topic.
  if (!(html ? ui.ShowHelpPage(*file, topic) : ui.OpenDocument(*file)))
    ui.MessageBox("The help file " + file->string() + " could not be opened.", program, Icon::Warning, Buttons::Ok);
}

}  // namespace platform::ui
