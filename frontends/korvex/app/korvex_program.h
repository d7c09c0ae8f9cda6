#pragma once
// The program: shows the start form and one working form at a time.

#include <QWidget>

#include "korvex/fields.h"
#include "korvex/priors.h"

namespace korvex {

class KorvexProgram {
 public:
  explicit KorvexProgram(Services services);
  ~KorvexProgram();

  void ShowStart();
  void ShowHerdPosterior();
  void ShowSampleSize();
  void Exit();

  QWidget* Current() const { return current_; }

 private:
  void Replace(QWidget* next);

  Services services_;
  SharedPriors priors_;  // what one working form leaves to the next
  QWidget* current_ = nullptr;
};

}  // namespace korvex
