#include "frameBitmap.h"

#include "ui_frameBitmap.h"

TfrmBitmapLogo::TfrmBitmapLogo(QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::TfrmBitmapLogo>()) {
  ui->setupUi(this);
}

TfrmBitmapLogo::~TfrmBitmapLogo() = default;
