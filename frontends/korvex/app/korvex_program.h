#pragma once
// The program: shows the start form and one working form at a time.

#include <QWidget>

#include "korvex/fields.h"

namespace korvex {

class KorvexProgram {
 public:
  explicit KorvexProgram(Services services);
  ~KorvexProgram();

  void ShowStart();
  void ShowHerdPosterior();
  void ShowSampleSize();
  void Exit();

  QWidget* current() const { return current_; }

 private:
  void Replace(QWidget* next);

  Services services_;
  QWidget* current_ = nullptr;
};

}  // namespace korvex
