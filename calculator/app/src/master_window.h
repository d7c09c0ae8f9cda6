#pragma once
// The master window every Quintara window derives from: a top panel with the
// label "Vandrel" and the program title, a client area for the derived window's
// controls, and a bottom panel with the "Exit" button that closes the window.

#include <QWidget>

class QLabel;
class QVBoxLayout;

namespace quintara {

class MasterWindow : public QWidget {
  Q_OBJECT
 public:
  explicit MasterWindow(QWidget* parent = nullptr);

 protected:
  // The title in the top panel ("Example Program Name" in the master window itself).
  void SetProgramTitle(const QString& title);
  // Where a derived window puts its controls.
  QVBoxLayout* ClientLayout() const { return clientLayout_; }

 private:
  QLabel* programTitle_;
  QVBoxLayout* clientLayout_;
};

}  // namespace quintara
