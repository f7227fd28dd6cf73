#include "frameImpressao.h"

#include "ui_frameImpressao.h"

TfrmImpressao::TfrmImpressao(QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::TfrmImpressao>()) {
  ui->setupUi(this);
}

TfrmImpressao::~TfrmImpressao() = default;
