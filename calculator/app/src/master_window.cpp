/*
 * Builds the frame the derived windows share: a top panel with a fixed label and an enlarged bold
 * title, a client layout for the derived window's controls, and a bottom panel whose Exit button
 * closes the window.
 */
#include "master_window.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace quintara {

// Qt::Window | Qt::Dialog makes it a top-level window with dialog decorations even when it has a
// parent.
MasterWindow::MasterWindow(QWidget* parent) : QWidget(parent, Qt::Window | Qt::Dialog) {
  setObjectName("TarvelinMasterForm");
  setWindowTitle("Tarvelin");

  auto* top = new QFrame(this);
  top->setObjectName("TopPanel");
  top->setFrameShape(QFrame::StyledPanel);
  auto* vandrel = new QLabel("Vandrel", top);
  vandrel->setObjectName("VandrelLabel");
  programTitle_ = new QLabel("Example Program Name", top);
  programTitle_->setObjectName("ProgramTitleLabel");
  QFont titleFont = programTitle_->font();
  titleFont.setBold(true);
  // The title is 1.4 times the default size: a 10-point font becomes 14 points.
  titleFont.setPointSizeF(titleFont.pointSizeF() * 1.4);
  programTitle_->setFont(titleFont);
  auto* topLayout = new QHBoxLayout(top);
  topLayout->addWidget(vandrel);
  topLayout->addStretch();
  topLayout->addWidget(programTitle_);
  topLayout->addStretch();

  auto* bottom = new QFrame(this);
  bottom->setObjectName("BottomPanel");
  bottom->setFrameShape(QFrame::StyledPanel);
  auto* exit = new QPushButton("Exit", bottom);
  exit->setObjectName("ExitButton");
  exit->setAutoDefault(true);
  auto* bottomLayout = new QHBoxLayout(bottom);
  bottomLayout->addStretch();
  bottomLayout->addWidget(exit);
  connect(exit, &QPushButton::clicked, this, &QWidget::close);

  clientLayout_ = new QVBoxLayout;
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(top);
  // Stretch factor 1 gives any extra height to the client area, while the panels keep their hinted
  // height.
  layout->addLayout(clientLayout_, 1);
  layout->addWidget(bottom);
}

void MasterWindow::SetProgramTitle(const QString& title) { programTitle_->setText(title); }

}  // namespace quintara
