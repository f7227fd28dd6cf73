#include "frameCodigoBarra.h"

#include "ui_frameCodigoBarra.h"

TfrmCodigoBarras::TfrmCodigoBarras(QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::TfrmCodigoBarras>()) {
  ui->setupUi(this);
}

TfrmCodigoBarras::~TfrmCodigoBarras() = default;
