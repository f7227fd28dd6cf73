// TfrmInfo: the status page (tab "Status"): coloured indicators polled every second by its thread
// while shown, the printer's settings and its log.
#pragma once

#include <QWidget>
#include <memory>

#include "ambiente.h"
#include "modelos.h"
#include "outros.h"

QT_BEGIN_NAMESPACE
namespace Ui {
class TfrmInfo;
}
QT_END_NAMESPACE

class TfrmInfo : public QWidget {
  Q_OBJECT

 public:
  explicit TfrmInfo(QWidget* parent = nullptr);
  ~TfrmInfo() override;

  void iniciar(const AmbienteFrames& ambiente);
  // The tab was opened: indicators cleared, polling started, the log box emptied; `botoesLog`
  // enables the two log buttons.
  void aoAbrir(bool botoesLog);
  // Stops the polling when it runs (other tabs, the log buttons, leaving the frame).
  void pararMonitoracao();
  bool monitorando() const { return flagMonitoracao == 1; }
  void pararThread();
  // Every caption of the frame in the current language.
  void traduzir();
  void aplicarModelo(const printer_utility::PerfilModelo& perfil);
  void mostrarGuilhotina(bool mostrar);
  void habilitarLog(bool habilitar);
  // One status update (the thread hands it to the window thread).
  void atualizarPagina();

  int flagMonitoracao = 0;
  Ui::TfrmInfo* controles() const { return ui.get(); }
  const printer_utility::Indicadores& indicadores() const { return ind_; }

 protected:
  void hideEvent(QHideEvent* event) override;

 private:
  QString tk(const std::string& key) const { return ambiente_.tk(key); }
  void btoStatusAtualizarClick();
  void reiniciar();
  void desenhar();
  void obterLog();
  void obterConfig();

  std::unique_ptr<Ui::TfrmInfo> ui;
  AmbienteFrames ambiente_;
  printer_utility::Indicadores ind_;
  std::unique_ptr<printer_utility::PollingThread> ThreadStatus2;
};
