// TfrmConfiguracao: the configuration page. Interface choice and apply (which reconnects through
// the printer link), print settings, partial-cut adjust, application language, and the place of
// the firmware group.
#pragma once

#include <QWidget>
#include <functional>
#include <memory>

#include "atualizacao_firmware.h"
#include "configuracao.h"
#include "ligacao.h"
#include "modelos.h"
#include "servicos.h"

QT_BEGIN_NAMESPACE
namespace Ui {
class TfrmConfiguracao;
}
class QComboBox;
class QLineEdit;
QT_END_NAMESPACE

class TFormAnimacao;
class TFormIP;
class TFormIPWLess;

// What the page asks of the main window.
struct AcoesPrincipal {
  std::function<void()> desabilitarAbas;    // first step of the connect operation
  std::function<void()> ocultarRodape;      // the offline label and its image
  std::function<void()> verificarSituacao;  // status check with the busy-check thread
  std::function<void()> traduzirJanela;     // every text of the main window
  std::function<void(bool)> cursorEspera;
  std::function<void()> redesenhar;
  // The open-file dialog: the chosen file, or "" when cancelled.
  std::function<QString(const QString& filter)> escolherArquivo;
};

class TfrmConfiguracao : public QWidget, private printer_utility::FirmwareView {
  Q_OBJECT

 public:
  explicit TfrmConfiguracao(QWidget* parent = nullptr);
  ~TfrmConfiguracao() override;

  void iniciar(printer_utility::Servicos& servicos, printer_utility::Ligacao& ligacao,
               AcoesPrincipal acoes);

  printer_utility::Conexao conexao() const;
  printer_utility::ValoresConfiguracao valores() const;
  void restaurar(const printer_utility::ValoresConfiguracao& v);

  // The serial port list from the library; `restaurar` wants the stored port.
  void atualizarPortas(bool restaurar);
  void selecionarPrimeirasPortas();
  void definirPortaSerial(const QString& text);
  void traduzir();
  // The language list, filled when empty; the stored file (or English) selected.
  void listarIdiomas();
  void aplicarIdioma();
  QString arquivoIdioma() const;
  void definirArquivoIdioma(const QString& file);

  // Groups that depend on a connected printer.
  void ocultarGruposImpressora();
  void mostrarGrupoFirmware();
  void habilitarGruposOcupado(bool pronto);
  void aplicarModelo(const printer_utility::PerfilModelo& perfil);
  // The window's state at show: printing and IP groups hidden, firmware shown and enabled.
  void prepararExibicao();
  void focarPrimeiroIp();

  // Set when stored settings were loaded: the close then writes 1, 1, 1.
  bool flagIdiomaImpressora = false;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void aplicarInterface();
  void verificarPorta(QComboBox* box);
  void btoAplicarImpressaoClick();
  void btoAplicarAjusteCorteClick();
  void cbSPPClick(bool checked);
  void btoProcurarClick();
  void btoFirmwareClick();
  void btoAtualizarFirmClick();

  // FirmwareView
  void mostrarEspera() override;
  void progressoEspera(int valor) override;
  void fecharEspera() override;
  void processarMensagens() override;
  void cursorEspera(bool on) override;
  bool ethernet() const override;
  void conectar(bool mostrarErros, bool pularDeteccao) override;
  void conectarDoWorker() override;
  QString tk(const std::string& key) const { return servicos_->traduzir(key); }

  std::unique_ptr<Ui::TfrmConfiguracao> ui;
  printer_utility::Servicos* servicos_ = nullptr;
  printer_utility::Ligacao* ligacao_ = nullptr;
  AcoesPrincipal acoes_;
  printer_utility::AjusteCorte corte_;
  bool verificandoPorta_ = false;
  // The firmware file the open dialog keeps between clicks (UTF-8).
  QString OpenDialogfirmware;
  std::unique_ptr<printer_utility::AtualizacaoFirmware> firmware_;
  std::unique_ptr<TFormAnimacao> espera_;
  TFormIP* formIP_ = nullptr;
  TFormIPWLess* formIPWLess_ = nullptr;
};
