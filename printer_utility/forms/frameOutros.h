// TfrmOutros: the frame of additional commands (tab "Comandos Adicionais"). Its controls and
// commands come with their own change; the main window already places it and switches to it.
#pragma once

#include <QWidget>
#include <memory>

QT_BEGIN_NAMESPACE
namespace Ui {
class TfrmOutros;
}
QT_END_NAMESPACE

class TfrmOutros : public QWidget {
  Q_OBJECT

 public:
  explicit TfrmOutros(QWidget* parent = nullptr);
  ~TfrmOutros() override;

 private:
  std::unique_ptr<Ui::TfrmOutros> ui;
};
