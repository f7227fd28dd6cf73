#include "unitAnimacao.h"

#include <QCloseEvent>

#include "ui_unitAnimacao.h"

TFormAnimacao::TFormAnimacao(printer_utility::Servicos& servicos, QWidget* principal)
    // Without a parent: disabling the main window must not disable this one.
    : QDialog(nullptr, Qt::FramelessWindowHint | Qt::Dialog),
      ui(std::make_unique<Ui::TFormAnimacao>()),
      servicos_(servicos),
      principal_(principal) {
  ui->setupUi(this);
  setFixedSize(333, 78);
  ui->ProgressBar1->setRange(0, 100);
  timer_.setInterval(1);
  connect(&timer_, &QTimer::timeout, this, &TFormAnimacao::Timer1Timer);
  connect(this, &QDialog::finished, this, &TFormAnimacao::aoFechar);
}

TFormAnimacao::~TFormAnimacao() = default;

void TFormAnimacao::Show() {
  ui->lblAguarde->setText(tk("Wait") + QStringLiteral("..."));
  if (principal_) {
    move(principal_->geometry().center() - rect().center());
    principal_->setEnabled(false);
  }
  setEnabled(true);
  timer_.start();
  show();
}

void TFormAnimacao::Timer1Timer() {
  ui->ProgressBar1->setValue(ui->ProgressBar1->value() + 2);
  if (ui->ProgressBar1->value() >= 100) {
    timer_.stop();
    close();
  }
}

void TFormAnimacao::ProgressPosicao(int valor) {
  ui->ProgressBar1->setValue(valor);
  if (valor == 100) close();
}

void TFormAnimacao::Acompanhar(int valor) {
  timer_.stop();
  ui->ProgressBar1->setValue(valor);
}

void TFormAnimacao::ProgressMax(int valor) { ui->ProgressBar1->setMaximum(valor); }

void TFormAnimacao::Fechar() { close(); }

int TFormAnimacao::posicao() const { return ui->ProgressBar1->value(); }

void TFormAnimacao::closeEvent(QCloseEvent* event) {
  aoFechar();
  QDialog::closeEvent(event);
}

void TFormAnimacao::aoFechar() {
  timer_.stop();
  ui->ProgressBar1->setValue(0);
  if (principal_) principal_->setEnabled(true);
}
