// TFormAnimacao: the wait window. While shown the main window is disabled; a fast timer moves the
// bar by 2 until it reaches the end, unless the caller sets the position itself.
#pragma once

#include <QDialog>
#include <QTimer>
#include <memory>

#include "servicos.h"

QT_BEGIN_NAMESPACE
namespace Ui {
class TFormAnimacao;
}
QT_END_NAMESPACE

class TFormAnimacao : public QDialog {
  Q_OBJECT

 public:
  TFormAnimacao(printer_utility::Servicos& servicos, QWidget* principal);
  ~TFormAnimacao() override;

  void Show();
  void ProgressPosicao(int valor);
  void ProgressMax(int valor);
  // A transfer's own progress: the animation stops and the end does not close the window.
  void Acompanhar(int valor);
  void Fechar();
  int posicao() const;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void Timer1Timer();
  void aoFechar();
  QString tk(const std::string& key) const { return servicos_.traduzir(key); }

  std::unique_ptr<Ui::TFormAnimacao> ui;
  printer_utility::Servicos& servicos_;
  QWidget* principal_;
  QTimer timer_;
};
