#pragma once
// The master window every Quintara window derives from: a top panel with the
// label "Vandrel" and the program title, a client area for the derived window's
// controls, and a bottom panel with the "Exit" button that closes the window.

#include <QWidget>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace quintara {

class TTarvelinMasterForm : public QWidget {
  Q_OBJECT
 public:
  explicit TTarvelinMasterForm(QWidget* parent = nullptr);

  QLabel* VandrelLabel;
  QLabel* ProgramTitleLabel;
  QPushButton* ExitButton;

 public slots:
  void ExitButtonClick();

 protected:
  // Where a derived window puts its controls.
  QVBoxLayout* clientLayout() const { return clientLayout_; }

 private:
  QVBoxLayout* clientLayout_;
};

}  // namespace quintara
