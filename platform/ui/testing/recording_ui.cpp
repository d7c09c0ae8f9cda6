/*
 * RecordingUi stands in for the UI services in tests. Each call is appended to a public record
 * (messages, saveRequests, openRequests, opened, progressRuns), and its answer comes from a queue
 * scripted beforehand, or from a default once that queue is empty. Message boxes take the next
 * scripted answer or else their default button. File dialogs take the next scripted name or else
 * return none, as a cancelled dialog would. Progress runs record each report as "done/total note"
 * and can be cancelled once their report count reaches a threshold that applies to the next run
 * only. Clear empties the records but leaves the scripted queues in place.
 */
#include "platform/ui/recording_ui.h"

namespace platform::ui::testing {

std::vector<std::string> RecordingUi::MessageTexts() const {
  std::vector<std::string> texts;
  for (const MessageRecord& message : messages) texts.push_back(message.text);
  return texts;
}

void RecordingUi::Clear() {
  messages.clear();
  saveRequests.clear();
  openRequests.clear();
  opened.clear();
  progressRuns.clear();
  waitCursorShown = 0;
}

Answer RecordingUi::MessageBox(std::string_view text, std::string_view caption, Icon icon, Buttons buttons) {
  // The first button is the default: Ok for Ok and OkCancel, and Yes for every other button set,
  // so an unscripted YesNo question answers Yes.
  const Answer first = (buttons == Buttons::Ok || buttons == Buttons::OkCancel) ? Answer::Ok : Answer::Yes;
  return MessageBoxWithDefault(text, caption, icon, buttons, first);
}

Answer RecordingUi::MessageBoxWithDefault(std::string_view text, std::string_view caption, Icon icon, Buttons buttons,
                                          Answer defaultButton) {
  // Scripted answers are used up in order, one per box, and win over the default. The record keeps
  // both the answer and the default offered, so a test can check either.
  Answer answer = defaultButton;
  if (!messageAnswers_.empty()) {
    answer = messageAnswers_.front();
    messageAnswers_.pop_front();
  }
  messages.push_back({std::string(text), std::string(caption), icon, buttons, answer, defaultButton});
  return answer;
}

namespace {

// Holds references to the run record and to the caller's update function, so it must not outlive
// the RunWithProgress call that creates it.
class RecordedProgress : public platform::Progress {
 public:
  RecordedProgress(ProgressRun& run, std::optional<int> cancelAfter, const std::function<void()>& update)
      : run_(run), cancelAfter_(cancelAfter), update_(update) {}
  void Report(long long done, long long total, std::string_view note) override {
    run_.reports.push_back(std::to_string(done) + "/" + std::to_string(total) + " " + std::string(note));
    if (update_) update_();
  }
  bool CancelRequested() const override {
    // The threshold is checked on each CancelRequested call. With a threshold of 2, the call made
    // after the second report marks the run cancelled, and the flag stays set.
    if (cancelAfter_ && static_cast<int>(run_.reports.size()) >= *cancelAfter_) run_.cancelled = true;
    return run_.cancelled;
  }

 private:
  ProgressRun& run_;
  std::optional<int> cancelAfter_;
  const std::function<void()>& update_;
};

}  // namespace

void RecordingUi::RunWithProgress(std::string_view caption, const std::function<void(platform::Progress&)>& work,
                                  const std::function<void()>& update) {
  progressRuns.push_back({std::string(caption), {}, false});
  // Copying the threshold and then resetting it makes the script apply to this run alone; a later
  // run sees no threshold.
  const std::optional<int> cancelAfter = cancelAfter_;
  cancelAfter_.reset();
  // The record stays where it is while the work runs: no other run starts meanwhile.
  RecordedProgress progress(progressRuns.back(), cancelAfter, update);
  // The same update is handed to the progress, which calls it after each report, and to
  // RunThenUpdate.
  RunThenUpdate(work, progress, update);
}

std::optional<std::string> RecordingUi::SaveFileName(const SaveFileRequest& request) {
  saveRequests.push_back(request);
  // An empty queue stands for a dialog the user cancelled.
  if (saveAnswers_.empty()) return std::nullopt;
  std::optional<std::string> name = std::move(saveAnswers_.front());
  saveAnswers_.pop_front();
  return name;
}

std::optional<std::string> RecordingUi::OpenFileName(const OpenFileRequest& request) {
  openRequests.push_back(request);
  if (openAnswers_.empty()) return std::nullopt;
  // Names are used up in order; a scripted nullopt also reads as cancelled.
  std::optional<std::string> name = std::move(openAnswers_.front());
  openAnswers_.pop_front();
  return name;
}

bool RecordingUi::OpenDocument(const std::filesystem::path& file, std::string_view fragment) {
  opened.push_back({file, std::string(fragment)});
  return openResult_;
}

void RecordingUi::BeginWaitCursor() {
  // Depth follows nesting and falls again in EndWaitCursor. The shown count only grows, and only
  // Clear resets it.
  ++waitCursorDepth;
  ++waitCursorShown;
}

void RecordingUi::EndWaitCursor() { --waitCursorDepth; }

}  // namespace platform::ui::testing
