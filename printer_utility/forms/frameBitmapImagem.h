// TfrmBitmap: the bitmap frame: one picture with its transformation options. Its handlers live in
// TfrmBitmapLogo, which holds it.
#pragma once

#include <QWidget>
#include <memory>

#include "ui_frameBitmapImagem.h"

class TfrmBitmap : public QWidget {
  Q_OBJECT

 public:
  explicit TfrmBitmap(QWidget* parent = nullptr)
      : QWidget(parent), ui(std::make_unique<Ui::TfrmBitmap>()) {
    ui->setupUi(this);
  }

  std::unique_ptr<Ui::TfrmBitmap> ui;
};
