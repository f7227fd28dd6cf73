// TfrmCodigoBarras: the barcode frame (tab "Código de barras"): one barcode or QR code of the
// chosen symbology from the typed data.
#pragma once

#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "ambiente.h"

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

  void iniciar(const AmbienteFrames& ambiente);
  // Model detection: the list refilled, no entry selected.
  void definirNomes(const std::vector<std::string>& nomes);
  void imprimir();

  // Every caption of the frame in the current language.
  void traduzir();
  void gravar(ValoresFrame& v) const;
  void restaurar(printer_utility::SettingsStore& store);
  Ui::TfrmCodigoBarras* controles() const { return ui.get(); }

 private:
  QString tk(const std::string& key) const { return ambiente_.tk(key); }
  void tipoAlterado(int indice);

  std::unique_ptr<Ui::TfrmCodigoBarras> ui;
  AmbienteFrames ambiente_;
};
