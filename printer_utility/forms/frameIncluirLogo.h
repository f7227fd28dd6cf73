// TfrmIncluirLogo: the logo rows: seven file names with their + and - links, and the print boxes.
// Its handlers live in TfrmBitmapLogo, which holds it.
#pragma once

#include <QWidget>
#include <memory>

#include "ui_frameIncluirLogo.h"

class TfrmIncluirLogo : public QWidget {
  Q_OBJECT

 public:
  explicit TfrmIncluirLogo(QWidget* parent = nullptr)
      : QWidget(parent), ui(std::make_unique<Ui::TfrmIncluirLogo>()) {
    ui->setupUi(this);
  }

  std::unique_ptr<Ui::TfrmIncluirLogo> ui;
};
