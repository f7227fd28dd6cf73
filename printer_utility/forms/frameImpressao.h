// TfrmImpressao: the frame of text printing (tab "Impressão"). Its controls and commands come with
// their own change; the main window already places it and switches to it.
#pragma once

#include <QWidget>
#include <memory>

QT_BEGIN_NAMESPACE
namespace Ui {
class TfrmImpressao;
}
QT_END_NAMESPACE

class TfrmImpressao : public QWidget {
  Q_OBJECT

 public:
  explicit TfrmImpressao(QWidget* parent = nullptr);
  ~TfrmImpressao() override;

 private:
  std::unique_ptr<Ui::TfrmImpressao> ui;
};
