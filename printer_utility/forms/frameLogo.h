// TfrmLogo: the logo frame: the logo rows, the preview, the memory choice and the upload. Its
// handlers live in TfrmBitmapLogo, which holds it.
#pragma once

#include <QWidget>
#include <memory>

#include "ui_frameLogo.h"

class TfrmLogo : public QWidget {
  Q_OBJECT

 public:
  explicit TfrmLogo(QWidget* parent = nullptr)
      : QWidget(parent), ui(std::make_unique<Ui::TfrmLogo>()) {
    ui->setupUi(this);
  }

  std::unique_ptr<Ui::TfrmLogo> ui;
};
