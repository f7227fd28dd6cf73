#include "frameOutros.h"

#include "ui_frameOutros.h"

TfrmOutros::TfrmOutros(QWidget* parent) : QWidget(parent), ui(std::make_unique<Ui::TfrmOutros>()) {
  ui->setupUi(this);
}

TfrmOutros::~TfrmOutros() = default;
