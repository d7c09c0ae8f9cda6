#pragma once
// Korvex's start form: a button for each working form, Exit and Help.

#include <QWidget>

#include "korvex/fields.h"
#include "navigation.h"

namespace korvex {

class StartWindow : public QWidget {
  Q_OBJECT
 public:
  StartWindow(Services& services, Navigation navigation, QWidget* parent = nullptr);

 private:
  Services& services_;
  Navigation navigation_;
};

}  // namespace korvex
