// TfrmBitmapLogo: the bitmap and logo frame (tab "Bitmap & Logo"): prints a picture file with its
// transformation options, or the logos kept in the printer, which it lists, previews and uploads.
#pragma once

#include <QWidget>
#include <memory>

#include "ambiente.h"

QT_BEGIN_NAMESPACE
namespace Ui {
class TfrmBitmapLogo;
}
QT_END_NAMESPACE

namespace printer_utility {
class ListaLogos;
}
class TfrmBitmap;
class TfrmLogo;
class TfrmImpressao;

class TfrmBitmapLogo : public QWidget {
  Q_OBJECT

 public:
  explicit TfrmBitmapLogo(QWidget* parent = nullptr);
  ~TfrmBitmapLogo() override;

  // `texto`: the text frame, whose cut and feed this frame shares.
  void iniciar(const AmbienteFrames& ambiente, TfrmImpressao* texto);

  // Every caption of the frame in the current language.
  void traduzir();
  void gravar(ValoresFrame& v) const;
  void restaurar(printer_utility::SettingsStore& store);
  Ui::TfrmBitmapLogo* controles() const { return ui.get(); }
  TfrmBitmap* bitmap() const;
  TfrmLogo* logo() const;
  const printer_utility::ListaLogos& logos() const { return *logos_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QString tk(const std::string& key) const { return ambiente_.tk(key); }
  void imprimir();
  void carregar();
  void limpar();
  void especialClick();
  void personalizadoClick(bool personalizado);
  void mostrarLogos();
  void clicarRotulo(QObject* rotulo);

  std::unique_ptr<Ui::TfrmBitmapLogo> ui;
  AmbienteFrames ambiente_;
  std::unique_ptr<printer_utility::ListaLogos> logos_;
  QString arquivo_;  // the picture dialog's file
  bool imagemCarregada_ = false;
};
