#include "master_window.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace quintara {

TTarvelinMasterForm::TTarvelinMasterForm(QWidget* parent) : QWidget(parent, Qt::Window | Qt::Dialog) {
  setObjectName("TarvelinMasterForm");
  setWindowTitle("Tarvelin");

  auto* top = new QFrame(this);
  top->setObjectName("TopPanel");
  top->setFrameShape(QFrame::StyledPanel);
  VandrelLabel = new QLabel("Vandrel", top);
  VandrelLabel->setObjectName("VandrelLabel");
  ProgramTitleLabel = new QLabel("Example Program Name", top);
  ProgramTitleLabel->setObjectName("ProgramTitleLabel");
  QFont titleFont = ProgramTitleLabel->font();
  titleFont.setBold(true);
  titleFont.setPointSizeF(titleFont.pointSizeF() * 1.4);
  ProgramTitleLabel->setFont(titleFont);
  auto* topLayout = new QHBoxLayout(top);
  topLayout->addWidget(VandrelLabel);
  topLayout->addStretch();
  topLayout->addWidget(ProgramTitleLabel);
  topLayout->addStretch();

  auto* bottom = new QFrame(this);
  bottom->setObjectName("BottomPanel");
  bottom->setFrameShape(QFrame::StyledPanel);
  ExitButton = new QPushButton("Exit", bottom);
  ExitButton->setObjectName("ExitButton");
  ExitButton->setAutoDefault(true);
  auto* bottomLayout = new QHBoxLayout(bottom);
  bottomLayout->addStretch();
  bottomLayout->addWidget(ExitButton);
  connect(ExitButton, &QPushButton::clicked, this, &TTarvelinMasterForm::ExitButtonClick);

  clientLayout_ = new QVBoxLayout;
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(top);
  layout->addLayout(clientLayout_, 1);
  layout->addWidget(bottom);
}

void TTarvelinMasterForm::ExitButtonClick() { close(); }

}  // namespace quintara
