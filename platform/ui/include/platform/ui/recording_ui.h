#pragma once
// A UiServices for tests: records every call and answers from a script.
// Unscripted message boxes answer with their first button (Ok or Yes), as if
// the user pressed Return; unscripted file dialogs are cancelled.

#include "platform/ui/ui_services.h"

#include <deque>
#include <string>
#include <vector>

namespace platform::ui::testing {

struct MessageRecord {
  std::string text;
  std::string caption;
  Icon icon;
  Buttons buttons;
  Answer answer;
};

struct OpenedDocument {
  std::filesystem::path file;
  std::string fragment;
};

class RecordingUi : public UiServices {
 public:
  // Script.
  void answer_next_message(Answer answer) { message_answers_.push_back(answer); }
  void choose_next_save_file(std::optional<std::string> name) { save_answers_.push_back(std::move(name)); }
  void choose_next_open_file(std::optional<std::string> name) { open_answers_.push_back(std::move(name)); }
  void set_open_document_result(bool result) { open_result_ = result; }

  // What happened.
  std::vector<MessageRecord> messages;
  std::vector<SaveFileRequest> save_requests;
  std::vector<OpenFileRequest> open_requests;
  std::vector<OpenedDocument> opened;
  int wait_cursor_depth = 0;  // 0 when every wait cursor was restored
  int wait_cursor_shown = 0;  // how many times it was set

  // The texts of the message boxes shown, in order.
  std::vector<std::string> message_texts() const;
  void clear();

  Answer message_box(std::string_view text, std::string_view caption, Icon icon, Buttons buttons) override;
  std::optional<std::string> save_file_name(const SaveFileRequest& request) override;
  std::optional<std::string> open_file_name(const OpenFileRequest& request) override;
  bool open_document(const std::filesystem::path& file, std::string_view fragment) override;
  void begin_wait_cursor() override;
  void end_wait_cursor() override;
  using UiServices::open_document;

 private:
  std::deque<Answer> message_answers_;
  std::deque<std::optional<std::string>> save_answers_;
  std::deque<std::optional<std::string>> open_answers_;
  bool open_result_ = true;
};

}  // namespace platform::ui::testing
