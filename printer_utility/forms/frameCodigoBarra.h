// TfrmCodigoBarras: the frame of barcodes and QR codes (tab "Código de barras"). Its controls and
// commands come with their own change; the main window already places it and switches to it.
#pragma once

#include <QWidget>
#include <memory>

QT_BEGIN_NAMESPACE
namespace Ui {
class TfrmCodigoBarras;
}
QT_END_NAMESPACE

class TfrmCodigoBarras : public QWidget {
  Q_OBJECT

 public:
  explicit TfrmCodigoBarras(QWidget* parent = nullptr);
  ~TfrmCodigoBarras() override;

 private:
  std::unique_ptr<Ui::TfrmCodigoBarras> ui;
};
