/*
 * Decides whether a worksheet cell may write a given file. It asks the user and remembers the
 * answer by workbook and resolved path until ForgetFileWriteAllowances clears it.
 * PermittedFileWrite lets calls that do not come from a cell pass unchanged and refuses while a
 * workbook is opening. Otherwise it resolves the path, lets the platform reject targets that
 * cannot be written, then checks the shared sets under one mutex before asking. AllowFileWrites
 * records a workbook-wide allowance that covers only files not yet existing, and clears that
 * workbook's earlier refusals. Questions are shown with the mutex released.
 */
#include "quorbit/file_write_permission.h"

#include <mutex>
#include <set>
#include <string>
#include <system_error>
#include <utility>

#include "platform/atomic_file.h"
#include "quorbit/services.h"

namespace quorbit {

namespace fs = std::filesystem;

namespace {

// The caption of both questions and of the information box in AllowFileWrites.
constexpr std::string_view kQuestionCaption = "Quorbit: a workbook wants to write a file";
constexpr std::string_view kTrust =
    "A workbook can name any file you may write: allow this only if you trust the workbook.";

// What the user allowed and refused, by workbook, until the unload.
struct Allowances {
  // Guards all three sets; it is taken only around set access, never while a question is on
  // screen.
  std::mutex mutex;
  std::set<std::string> documents;                         // AllowFileWrites said Yes
  std::set<std::pair<std::string, std::string>> files;     // (workbook, file): Yes, or written with its allowance
  std::set<std::pair<std::string, std::string>> refusals;  // (workbook, file): No
};

// A function-local static, so the sets are built on first use and shared by every caller in the
// process.
Allowances& State() {
  static Allowances state;
  return state;
}

// Without a callSource service the call counts as from a cell exactly when worksheetFunction says
// so, and the other fields keep their defaults, so document and title stay as CallSource leaves
// them.
CallSource SourceOfCall(bool worksheetFunction) {
  if (Services().callSource) return Services().callSource();
  CallSource source;
  source.fromCell = worksheetFunction;
  return source;
}

// An empty title gives (not named); any other title is put in double quotes.
std::string WorkbookName(const CallSource& source) {
  return source.title.empty() ? std::string("(not named)") : "\"" + source.title + "\"";
}

// A confirmFileWrite service takes the place of the message box, so the question can be answered
// without a window.
bool Confirm(const std::string& text) {
  if (Services().confirmFileWrite) return Services().confirmFileWrite(text, kQuestionCaption);
  return Ui().MessageBox(text, kQuestionCaption, platform::ui::Icon::Warning, platform::ui::Buttons::YesNo) ==
         platform::ui::Answer::Yes;
}

// The absolute path with every link and ".." resolved, as far as it exists.
fs::path ResolvedPath(const fs::path& path) {
  std::error_code error;
  const fs::path absolute = fs::absolute(path, error);
  // If the absolute path fails the path is used as given; if only the canonical step fails, the
  // absolute path is used.
  if (error) return path;
  fs::path resolved = fs::weakly_canonical(absolute, error);
  return error ? absolute : resolved;
}

}  // namespace

fs::path PermittedFileWrite(std::string_view function, const fs::path& path, bool worksheetFunction) {
  const CallSource source = SourceOfCall(worksheetFunction);
  // Calls not from a cell get their path back unresolved, and nothing is recorded for them.
  if (!source.fromCell) return path;
  if (source.opening)
    throw FileWriteRefused(
        "Not written: a workbook writes no file while it is being opened; calculate the cell again to be asked");
  // Answers are keyed on the resolved path, so a relative name and its absolute form share one
  // answer.
  const fs::path target = ResolvedPath(path);
  try {
    platform::CheckWriteTarget(target);  // what cannot be written is not asked about
  } catch (const platform::FileWriteError& e) {
    throw LibraryError(e.what());
  }
  std::error_code error;
  // An error from exists leaves it false, so the target is then treated as a new file.
  const bool exists = fs::exists(target, error);
  const auto key = std::make_pair(source.document, target.string());
  const std::string refusal = exists ? "Not written: the file exists, and replacing it from this workbook's cells "
                                       "was not allowed (AllowFileWrites asks again)"
                                     : "Not written: writing files from this workbook's cells was not allowed "
                                       "(AllowFileWrites asks again)";
  Allowances& state = State();
  {
    const std::lock_guard lock(state.mutex);
    // A recorded Yes is checked before any refusal, and it also lets a file that now exists be
    // replaced again.
    if (state.files.count(key)) return target;
    if (state.refusals.count(key)) throw FileWriteRefused(refusal);
    // The workbook-wide allowance covers only files that do not exist yet; replacing a file always
    // needs a question of its own.
    if (!exists && state.documents.count(source.document)) {
      state.files.insert(key);  // the workbook may write again what it wrote
      return target;
    }
  }
  const std::string text = "The workbook " + WorkbookName(source) + " wants " +
                           (exists ? "to replace an existing file" : "to write a file") +
                           " from one of its cells (the function " + std::string(function) + "):\n\n" +
                           target.string() + "\n\n" + (exists ? "Its present content will be lost. " : "") +
                           std::string(kTrust) + " Yes allows this file to this workbook until the program ends.";
  // Asked with no lock held, so other cells are not blocked while the user answers.
  const bool allowed = Confirm(text);
  const std::lock_guard lock(State().mutex);
  (allowed ? state.files : state.refusals).insert(key);
  // Both answers are recorded before this, so a No is not asked again until AllowFileWrites or
  // ForgetFileWriteAllowances.
  if (!allowed) throw FileWriteRefused(refusal);
  return target;
}

// Clears every answer together, so every workbook is asked again afterwards.
void ForgetFileWriteAllowances() noexcept {
  Allowances& state = State();
  const std::lock_guard lock(state.mutex);
  state.documents.clear();
  state.files.clear();
  state.refusals.clear();
}

QUORBIT_EXPORT std::int32_t AllowFileWrites() {
  const CallSource source = SourceOfCall(false);
  // An empty document gives no key to record an allowance under, so nothing is stored and 0 is
  // returned.
  if (source.document.empty()) {
    Ui().MessageBox("There is no workbook in front to allow: bring it to the front and try again.", kQuestionCaption,
                    platform::ui::Icon::Information, platform::ui::Buttons::Ok);
    return 0;
  }
  const std::string text = "Allow the workbook " + WorkbookName(source) +
                           " to write the files that its cells name (dJson) until the program ends?\n\n" +
                           source.document +
                           "\n\nIts cells then write new files without asking; an existing file is replaced only "
                           "after a question that names it. " +
                           std::string(kTrust);
  // Returns 1 only after a Yes; a No leaves every set as it was.
  if (!Confirm(text)) return 0;
  Allowances& state = State();
  const std::lock_guard lock(state.mutex);
  state.documents.insert(source.document);
  // Drops this workbook's earlier No answers, so its cells ask again about existing files and
  // write new ones without asking.
  std::erase_if(state.refusals, [&](const auto& refused) { return refused.first == source.document; });
  return 1;
}

}  // namespace quorbit
