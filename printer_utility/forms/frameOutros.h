// TfrmOutros: the additional-commands frame (tab "Comandos Adicionais"): drawers and their sensor,
// buzzer, buzzer after cut, panel keys, paper sensor, command set, default code page, ideogram
// mode and the configuration print. Owns the drawer-status thread.
#pragma once

#include <QWidget>
#include <memory>

#include "ambiente.h"
#include "modelos.h"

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

  void iniciar(const AmbienteFrames& ambiente);
  // The tab was opened.
  void aoAbrir();
  void aplicarModelo(const printer_utility::PerfilModelo& perfil);
  // Ends the drawer thread (window close).
  void pararThread();
  bool gavetaMonitorada() const;
  // One drawer read (the thread hands it to the window thread).
  void lerStatusGaveta();

  // 1 after "Esc/POS®" was applied.
  int flagEscPos = 0;

  // Every caption of the frame in the current language.
  void traduzir();
  void gravar(ValoresFrame& v) const;
  void restaurar(printer_utility::SettingsStore& store);
  Ui::TfrmOutros* controles() const { return ui.get(); }

 private:
  QString tk(const std::string& key) const { return ambiente_.tk(key); }
  void ativarGaveta(bool ativar);

  std::unique_ptr<Ui::TfrmOutros> ui;
  AmbienteFrames ambiente_;
  std::unique_ptr<printer_utility::PollingThread> ThreadStatusGaveta;
};
