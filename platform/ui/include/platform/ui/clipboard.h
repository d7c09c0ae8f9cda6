#pragma once
// The clipboard: one text that a copy replaces. Code writes through this
// interface, so tests give it a MemoryClipboard and the window build the
// desktop's (QtClipboard). Nothing here depends on Qt.

#include <stdexcept>
#include <string>
#include <string_view>

namespace platform::ui {

// The clipboard could not be opened.
class ClipboardError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Clipboard {
 public:
  virtual ~Clipboard() = default;
  // Replaces the content with `text`; throws ClipboardError when the
  // clipboard cannot be opened.
  virtual void SetText(std::string_view text) = 0;
  // The same for a text built in `text`, which is left holding storage the
  // caller may reuse for its next text (a clipboard that keeps its text in
  // the process gives back its previous text's storage).
  virtual void ExchangeText(std::string& text) { SetText(text); }
  // The text held; empty when it holds none.
  virtual std::string Text() = 0;
};

// A clipboard held in the process: the one used when none is installed.
class MemoryClipboard : public Clipboard {
 public:
  void SetText(std::string_view text) override { text_.assign(text); }
  void ExchangeText(std::string& text) override { text_.swap(text); }
  std::string Text() override { return text_; }

 private:
  std::string text_;
};

}  // namespace platform::ui
