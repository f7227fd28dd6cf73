#include "frameKanji.h"

#include "ui_frameKanji.h"

TfrmKanji::TfrmKanji(QWidget* parent) : QWidget(parent), ui(std::make_unique<Ui::TfrmKanji>()) {
  ui->setupUi(this);
}

TfrmKanji::~TfrmKanji() = default;
