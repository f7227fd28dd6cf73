#include "UnitPrincipal.h"

#include <QApplication>
#include <QCloseEvent>
#include <QPointer>
#include <QScreen>
#include <QVersionNumber>

#include "configuracao.h"
#include "desenhos.h"
#include "frameConfiguracao.h"
#include "text.h"
#include "ui_UnitPrincipal.h"
#include "unitAnimacao.h"

using namespace printer_utility;

TformPrincipal::TformPrincipal(Servicos& servicos, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      ui(std::make_unique<Ui::TformPrincipal>()),
      servicos_(servicos) {
  ui->setupUi(this);
  setFixedSize(738, 601);
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, QColor(0xDA, 0xDF, 0xE9));
  setPalette(pal);
  setWindowIcon(desenharIconeJanela());
  ui->imgBanner->setPixmap(desenharBanner(ui->imgBanner->width(), ui->imgBanner->height()));
  ui->LB_PrinterID->setStyleSheet(QStringLiteral("color: white;"));
  ui->Image1->setPixmap(desenharIconeAviso(ui->Image1->height()));

  ligacao_ = std::make_unique<Ligacao>(
      servicos_.driver, servicos_.clock, servicos_.dialogs,
      [this](const std::string& k) { return servicos_.traducao.traduzirChave(k); }, *this);

  AcoesPrincipal acoes;
  acoes.desabilitarAbas = [this] { desabilitarAbas(); };
  acoes.ocultarRodape = [this] { ocultarRodape(); };
  acoes.verificarSituacao = [this] { verificarSituacao(); };
  acoes.traduzirJanela = [this] { traduzir(); };
  acoes.cursorEspera = [this](bool on) { cursorEspera(on); };
  acoes.redesenhar = [this] { redesenhar(); };
  ui->frmConfiguracao1->iniciar(servicos_, *ligacao_, std::move(acoes));

  const std::pair<QPushButton*, QWidget*> abas[] = {{ui->btoTabImpressao, ui->frmImpressao1},
                                                    {ui->btoBitmap, ui->frmBitmap1},
                                                    {ui->btoTabCodigoBarra, ui->frmCodigoBarras1},
                                                    {ui->btoTabConfiguracao, ui->frmConfiguracao1},
                                                    {ui->btoTabInfo, ui->frmInfo1},
                                                    {ui->btoTabOutros, ui->frmOutros1},
                                                    {ui->btoKanji, ui->frmKanji1}};
  for (const auto& [botao, frame] : abas) {
    connect(botao, &QPushButton::clicked, this, [this, b = botao, f = frame] { mudarAba(b, f); });
    botao->setStyleSheet(estiloBotaoInativo());
  }
  FormCreate();
}

TformPrincipal::~TformPrincipal() {
  {
    std::lock_guard lock(portao_->mutex);
    portao_->fechado = true;
  }
  ThreadVerificaBusy.reset();
}

TfrmConfiguracao* TformPrincipal::configuracao() const { return ui->frmConfiguracao1; }

void TformPrincipal::FormCreate() {
  const auto v = QVersionNumber::fromString(QStringLiteral(PRINTER_UTILITY_VERSION));
  setWindowTitle(QStringLiteral("Vortek Printers User Software v%1.%2.%3")
                     .arg(v.majorVersion())
                     .arg(v.minorVersion())
                     .arg(v.microVersion()));
  ui->frmConfiguracao1->atualizarPortas(true);
  ui->frmConfiguracao1->selecionarPrimeirasPortas();
  carregarConfiguracoes();
  portaInicial = conexao().portaSerial.c_str();
  // The status-page and drawer-status threads start with their frames (status and additional
  // commands); the busy-check thread is made on first need.
  ocultarRodape();
}

void TformPrincipal::carregarConfiguracoes() {
  SettingsStore& store = servicos_.store;
  if (!store.exists()) return;
  if (auto v = store.lerValor("LanguageFile"))
    ui->frmConfiguracao1->definirArquivoIdioma(QString::fromStdString(v->asText()));
  // The frames of text, pictures and barcodes restore their own values when they come.
  if (auto v = store.lerValor("SoftwareLanguage")) idioma = v->asInt();
  ui->frmConfiguracao1->flagIdiomaImpressora = true;
  ocultarRodape();
  ValoresConfiguracao valores = ui->frmConfiguracao1->valores();
  restaurarValores(store, valores);
  ui->frmConfiguracao1->restaurar(valores);
}

void TformPrincipal::salvarConfiguracoes() {
  const auto gravacao = montarGravacao(valoresParaGravar(ui->frmConfiguracao1->valores()),
                                       servicos_.store, ui->frmConfiguracao1->flagIdiomaImpressora);
  const std::string erro = servicos_.store.gravarValores(gravacao);
  if (!erro.empty()) servicos_.dialogs.errorBox(erro);
}

void TformPrincipal::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (!mostrada_) {
    mostrada_ = true;
    if (const QScreen* tela = screen())
      move(tela->availableGeometry().center() - frameGeometry().center() + pos());
    FormShow();
  }
}

void TformPrincipal::FormShow() {
  for (QPushButton* b : {ui->btoTabImpressao, ui->btoBitmap, ui->btoTabCodigoBarra, ui->btoTabInfo,
                         ui->btoTabOutros, ui->btoKanji})
    b->setEnabled(false);
  ui->frmConfiguracao1->prepararExibicao();
  ui->btoTabConfiguracao->setEnabled(true);
  ui->btoTabConfiguracao->click();
  ui->frmConfiguracao1->listarIdiomas();
  ui->frmConfiguracao1->aplicarIdioma();
  ui->frmConfiguracao1->traduzir();
  if (!servicos_.driverCarregado) {
    // Only the configuration page can be used without the driver library.
    ui->btoTabConfiguracao->setEnabled(true);
  }
}

void TformPrincipal::closeEvent(QCloseEvent* event) {
  FormClose();
  QWidget::closeEvent(event);
}

void TformPrincipal::FormClose() {
  if (fechada_) return;
  fechada_ = true;
  {
    std::lock_guard lock(portao_->mutex);
    portao_->fechado = true;
  }
  ThreadVerificaBusy.reset();
  if (animacao_) animacao_->Fechar();
  if (!portaComValida(conexao().portaSerial)) {
    // Put back the port text of the start, so the store gets a port number.
    ui->frmConfiguracao1->definirPortaSerial(portaInicial);
  }
  salvarConfiguracoes();
  if (servicos_.driver.FechaPorta() == 0)
    servicos_.dialogs.errorBox(tk("Error on close port").toStdString());
}

void TformPrincipal::pararMonitoracao() {
  // The status frame's own polling stops with that frame; the busy check pauses here.
  cursorEspera(true);
  if (ThreadVerificaBusy) ThreadVerificaBusy->pause();
  cursorEspera(false);
}

bool TformPrincipal::threadVerificaBusyAtiva() const {
  return ThreadVerificaBusy && !ThreadVerificaBusy->paused();
}

void TformPrincipal::mudarAba(QPushButton* botao, QWidget* frame) {
  if (botao != ui->btoTabInfo) pararMonitoracao();
  for (QPushButton* b : {ui->btoTabImpressao, ui->btoBitmap, ui->btoTabCodigoBarra,
                         ui->btoTabConfiguracao, ui->btoTabInfo, ui->btoTabOutros, ui->btoKanji})
    b->setStyleSheet(b == botao ? estiloBotaoAtivo() : estiloBotaoInativo());
  for (QWidget* f :
       {static_cast<QWidget*>(ui->frmImpressao1), static_cast<QWidget*>(ui->frmBitmap1),
        static_cast<QWidget*>(ui->frmCodigoBarras1), static_cast<QWidget*>(ui->frmConfiguracao1),
        static_cast<QWidget*>(ui->frmInfo1), static_cast<QWidget*>(ui->frmOutros1),
        static_cast<QWidget*>(ui->frmKanji1)})
    f->setVisible(f == frame);
  frame->raise();
  ui->xpnDivisor->raise();
  ui->XiPanel1->raise();
}

void TformPrincipal::verificarSituacao() {
  const int r = ligacao_->verificarSituacao();
  if (r == 1) {
    if (ThreadVerificaBusy) ThreadVerificaBusy->pause();
  } else if (r == 0) {
    if (!ThreadVerificaBusy) {
      auto portao = portao_;
      QPointer<TformPrincipal> janela(this);
      ThreadVerificaBusy = std::make_unique<PollingThread>(
          servicos_.clock, 500,
          [portao, janela](std::function<void()> run) {
            std::lock_guard lock(portao->mutex);
            if (portao->fechado) return false;
            QMetaObject::invokeMethod(janela.data(), std::move(run), Qt::QueuedConnection);
            return true;
          },
          [this] { ligacao_->verificarOcupado(); });
    }
    ThreadVerificaBusy->resume();
  }
}

void TformPrincipal::traduzir() {
  ui->btoTabImpressao->setText(tk("Printing"));
  ui->btoBitmap->setText(tk("Bitmap & Logo").replace(QLatin1Char('&'), QStringLiteral("&&")));
  ui->btoTabCodigoBarra->setText(tk("Barcode"));
  ui->btoTabConfiguracao->setText(tk("Configuration"));
  ui->btoTabInfo->setText(tk("Status"));
  ui->btoTabOutros->setText(tk("Additional Commands"));
  ui->btoKanji->setText(tk("Kanji"));
  ui->frmConfiguracao1->traduzir();
}

// ---- LigacaoView ------------------------------------------------------------------------------

Conexao TformPrincipal::conexao() const { return ui->frmConfiguracao1->conexao(); }

void TformPrincipal::desabilitarAbas() {
  for (QPushButton* b : {ui->btoTabImpressao, ui->btoTabCodigoBarra, ui->btoTabInfo,
                         ui->btoTabOutros, ui->btoBitmap, ui->btoKanji})
    b->setEnabled(false);
  ui->btoTabConfiguracao->setEnabled(true);
  ui->frmConfiguracao1->ocultarGruposImpressora();
  repaint();
}

void TformPrincipal::ocultarIndicadorGuilhotina() {
  // The cutter indicator lives on the status page, which comes with its own frame.
}

void TformPrincipal::cursorEspera(bool on) {
  if (on) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
  } else {
    while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
  }
}

void TformPrincipal::redesenhar() { repaint(); }

void TformPrincipal::mostrarGrupoFirmware() { ui->frmConfiguracao1->mostrarGrupoFirmware(); }

void TformPrincipal::focarPrimeiroIp() { ui->frmConfiguracao1->focarPrimeiroIp(); }

void TformPrincipal::limparModelo() { ui->LB_PrinterID->clear(); }

void TformPrincipal::aplicarModelo(const PerfilModelo& perfil) {
  perfil_ = perfil;
  ui->LB_PrinterID->setText(QString::fromStdString(perfil.rotulo));
  ui->LB_PrinterID->show();
  if (servicos_.driverCarregado) {
    for (QPushButton* b : {ui->btoTabImpressao, ui->btoTabCodigoBarra, ui->btoTabInfo,
                           ui->btoTabOutros, ui->btoBitmap, ui->btoTabConfiguracao})
      b->setEnabled(true);
  }
  ui->frmConfiguracao1->aplicarModelo(perfil);
}

void TformPrincipal::mostrarRodape(const std::string& texto) {
  ui->Label1->setText(QString::fromStdString(texto));
  ui->Image1->show();
  ui->Label1->show();
}

void TformPrincipal::ocultarRodape() {
  ui->Image1->hide();
  ui->Label1->hide();
}

void TformPrincipal::aplicarOcupado(bool pronto, bool kanji, bool statusHabilitado) {
  ui->btoKanji->setEnabled(pronto && kanji);
  for (QPushButton* b :
       {ui->btoTabOutros, ui->btoTabCodigoBarra, ui->btoBitmap, ui->btoTabImpressao})
    b->setEnabled(pronto);
  ui->frmConfiguracao1->habilitarGruposOcupado(pronto);
  ui->btoTabInfo->setEnabled(statusHabilitado);
}
