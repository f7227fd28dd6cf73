// TformPrincipal: the main window. Seven tab buttons over seven frames, the model label, the footer
// with the printer's problem, and the printer link that adapts all of them to the model.
#pragma once

#include <QWidget>
#include <memory>
#include <mutex>

#include "ligacao.h"
#include "polling_thread.h"
#include "servicos.h"

QT_BEGIN_NAMESPACE
namespace Ui {
class TformPrincipal;
}
class QPushButton;
QT_END_NAMESPACE

class TFormAnimacao;
class TfrmConfiguracao;

class TformPrincipal : public QWidget, public printer_utility::LigacaoView {
  Q_OBJECT

 public:
  explicit TformPrincipal(printer_utility::Servicos& servicos, QWidget* parent = nullptr);
  ~TformPrincipal() override;

  printer_utility::Ligacao& ligacao() { return *ligacao_; }
  TfrmConfiguracao* configuracao() const;
  const std::optional<printer_utility::PerfilModelo>& perfil() const { return perfil_; }
  void setFormAnimacao(TFormAnimacao* animacao) { animacao_ = animacao; }
  TFormAnimacao* formAnimacao() const { return animacao_; }

  // Language index of the stored settings: 0 Portuguese, 1 English, 2 Spanish.
  int idioma = 1;
  // The serial port box's text when the window was created.
  QString portaInicial;

  void atualizarStatus() { ligacao_->atualizarStatus(); }
  int verificarOcupado() { return ligacao_->verificarOcupado(); }
  void pararMonitoracao();
  bool threadVerificaBusyAtiva() const;
  void traduzir();

  // LigacaoView
  printer_utility::Conexao conexao() const override;
  void desabilitarAbas() override;
  void ocultarIndicadorGuilhotina() override;
  void cursorEspera(bool on) override;
  void redesenhar() override;
  void mostrarGrupoFirmware() override;
  void focarPrimeiroIp() override;
  void limparModelo() override;
  void aplicarModelo(const printer_utility::PerfilModelo& perfil) override;
  void mostrarRodape(const std::string& texto) override;
  void ocultarRodape() override;
  void aplicarOcupado(bool pronto, bool kanji, bool statusHabilitado) override;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void FormCreate();
  void FormShow();
  void FormClose();
  void carregarConfiguracoes();
  void salvarConfiguracoes();
  void verificarSituacao();
  void mudarAba(QPushButton* botao, QWidget* frame);
  QString tk(const std::string& key) const { return servicos_.traduzir(key); }

  std::unique_ptr<Ui::TformPrincipal> ui;
  printer_utility::Servicos& servicos_;
  std::unique_ptr<printer_utility::Ligacao> ligacao_;
  std::optional<printer_utility::PerfilModelo> perfil_;
  TFormAnimacao* animacao_ = nullptr;
  bool mostrada_ = false;
  bool fechada_ = false;

  // Hands the polling threads' runs to the window thread until the window closes.
  struct Portao {
    std::mutex mutex;
    bool fechado = false;
  };
  std::shared_ptr<Portao> portao_ = std::make_shared<Portao>();
  std::unique_ptr<printer_utility::PollingThread> ThreadVerificaBusy;
};
