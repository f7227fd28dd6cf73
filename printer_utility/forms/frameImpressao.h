// TfrmImpressao: the text frame (tab "Impressão"): prints the text box or a file with the chosen
// size and style; partial cut, full cut and feed, which the bitmap frame shares.
#pragma once

#include <QWidget>
#include <memory>

#include "ambiente.h"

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

  void iniciar(const AmbienteFrames& ambiente);
  // The tab was opened.
  void aoAbrir();
  // The main window runs these in an hourglass cursor.
  void cortarParcial();
  void cortarTotal();
  void avancar();

  // Every caption of the frame in the current language.
  void traduzir();
  void gravar(ValoresFrame& v) const;
  void restaurar(printer_utility::SettingsStore& store);
  Ui::TfrmImpressao* controles() const { return ui.get(); }

 private:
  QString tk(const std::string& key) const { return ambiente_.tk(key); }
  void imprimir();
  void atualizarBotaoImprimir();
  void chkFormatadoClick();
  void escolherArquivo();
  bool paralela() const;

  std::unique_ptr<Ui::TfrmImpressao> ui;
  AmbienteFrames ambiente_;
};
