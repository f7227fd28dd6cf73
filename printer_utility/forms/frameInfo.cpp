#include "frameInfo.h"

#include "ui_frameInfo.h"

TfrmInfo::TfrmInfo(QWidget* parent) : QWidget(parent), ui(std::make_unique<Ui::TfrmInfo>()) {
  ui->setupUi(this);
}

TfrmInfo::~TfrmInfo() = default;
