#pragma once
// A UiServices for tests: records every call and answers from a script.
// Unscripted message boxes answer with their default button (the first, Ok or
// Yes, unless the caller named another), as if the user pressed Return; unscripted file dialogs are cancelled.

#include "platform/ui/ui_services.h"

#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace platform::ui::testing {

struct MessageRecord {
  std::string text;
  std::string caption;
  Icon icon;
  Buttons buttons;
  Answer answer;
  Answer defaultButton;  // the button Return presses; unscripted, the answer
};

// One RunWithProgress: its caption and the reports of its work ("3/10 Population 500").
struct ProgressRun {
  std::string caption;
  std::vector<std::string> reports;
  bool cancelled = false;
};

struct OpenedDocument {
  std::filesystem::path file;
  std::string fragment;
};

class RecordingUi : public UiServices {
 public:
  // Script.
  void AnswerNextMessage(Answer answer) { messageAnswers_.push_back(answer); }
  void ChooseNextSaveFile(std::optional<std::string> name) { saveAnswers_.push_back(std::move(name)); }
  void ChooseNextOpenFile(std::optional<std::string> name) { openAnswers_.push_back(std::move(name)); }
  void SetOpenDocumentResult(bool result) { openResult_ = result; }
  // The next RunWithProgress is cancelled once its work has made `reports` reports.
  void CancelNextRunAfter(int reports) { cancelAfter_ = reports; }

  // What happened.
  std::vector<MessageRecord> messages;
  std::vector<SaveFileRequest> saveRequests;
  std::vector<OpenFileRequest> openRequests;
  std::vector<OpenedDocument> opened;
  std::vector<ProgressRun> progressRuns;
  int waitCursorDepth = 0;  // 0 when every wait cursor was restored
  int waitCursorShown = 0;  // how many times it was set

  // The texts of the message boxes shown, in order.
  std::vector<std::string> MessageTexts() const;
  void Clear();

  Answer MessageBox(std::string_view text, std::string_view caption, Icon icon, Buttons buttons) override;
  Answer MessageBoxWithDefault(std::string_view text, std::string_view caption, Icon icon, Buttons buttons,
                               Answer defaultButton) override;
  // Runs the work here and now, recording its reports; `update` runs after
  // every report and at the end, as a window's dialog would call it.
  void RunWithProgress(std::string_view caption, const std::function<void(platform::Progress&)>& work,
                       const std::function<void()>& update = {}) override;
  std::optional<std::string> SaveFileName(const SaveFileRequest& request) override;
  std::optional<std::string> OpenFileName(const OpenFileRequest& request) override;
  bool OpenDocument(const std::filesystem::path& file, std::string_view fragment) override;
  void BeginWaitCursor() override;
  void EndWaitCursor() override;
  using UiServices::OpenDocument;

 private:
  std::deque<Answer> messageAnswers_;
  std::deque<std::optional<std::string>> saveAnswers_;
  std::deque<std::optional<std::string>> openAnswers_;
  bool openResult_ = true;
  std::optional<int> cancelAfter_;
};

}  // namespace platform::ui::testing
