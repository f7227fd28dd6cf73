#include "UnitPrincipal.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QPointer>
#include <QScreen>
#include <QVersionNumber>

#include "configuracao.h"
#include "desenhos.h"
#include "frameBitmap.h"
#include "frameCodigoBarra.h"
#include "frameConfiguracao.h"
#include "frameImpressao.h"
#include "frameInfo.h"
#include "frameKanji.h"
#include "frameOutros.h"
#include "settings_store.h"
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
  acoes.escolherArquivo = [this](const QString& filter) { return escolherArquivo(filter); };
  ui->frmConfiguracao1->iniciar(servicos_, *ligacao_, std::move(acoes));

  escolherArquivo = [this](const QString& filter) {
    return QFileDialog::getOpenFileName(this, QString(), QString(), filter);
  };
  AmbienteFrames ambiente;
  ambiente.servicos = &servicos_;
  ambiente.ligacao = ligacao_.get();
  ambiente.cursorEspera = [this](bool on) { cursorEspera(on); };
  ambiente.idioma = [this] { return idioma; };
  ambiente.conexao = [this] { return conexao(); };
  ambiente.animacao = [this] { return animacao_; };
  ambiente.poster = poster();
  ambiente.escolherArquivo = [this](const QString& filter) { return escolherArquivo(filter); };
  ui->frmImpressao1->iniciar(ambiente);
  ui->frmKanji1->iniciar(ambiente);
  ui->frmCodigoBarras1->iniciar(ambiente);
  ui->frmBitmap1->iniciar(ambiente, ui->frmImpressao1);
  ui->frmOutros1->iniciar(ambiente);
  ui->frmInfo1->iniciar(ambiente);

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

TformPrincipal::~TformPrincipal() { fecharPortao(); }

void TformPrincipal::fecharPortao() {
  {
    std::lock_guard lock(portao_->mutex);
    portao_->fechado = true;
  }
  ThreadVerificaBusy.reset();
  ui->frmInfo1->pararThread();
  ui->frmOutros1->pararThread();
}

PollingThread::Poster TformPrincipal::poster() {
  return [portao = portao_, janela = QPointer<TformPrincipal>(this)](std::function<void()> run) {
    std::lock_guard lock(portao->mutex);
    if (portao->fechado || !janela) return false;
    QMetaObject::invokeMethod(janela.data(), std::move(run), Qt::QueuedConnection);
    return true;
  };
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
  // The status-page and drawer-status threads were made paused with their frames; the
  // busy-check thread is made on first need.
  ocultarRodape();
}

void TformPrincipal::carregarConfiguracoes() {
  SettingsStore& store = servicos_.store;
  if (!store.exists()) return;
  if (auto v = store.lerValor("LanguageFile"))
    ui->frmConfiguracao1->definirArquivoIdioma(QString::fromStdString(v->asText()));
  ui->frmBitmap1->restaurar(store);
  ui->frmCodigoBarras1->restaurar(store);
  ui->frmImpressao1->restaurar(store);
  if (auto v = store.lerValor("SoftwareLanguage")) idioma = v->asInt();
  ui->frmConfiguracao1->flagIdiomaImpressora = true;
  ocultarRodape();
  ValoresConfiguracao valores = ui->frmConfiguracao1->valores();
  restaurarValores(store, valores);
  ui->frmConfiguracao1->restaurar(valores);
  ui->frmOutros1->restaurar(store);
  ui->frmKanji1->restaurar(store);
}

void TformPrincipal::salvarConfiguracoes() {
  auto valores = valoresParaGravar(ui->frmConfiguracao1->valores());
  ui->frmBitmap1->gravar(valores);
  ui->frmCodigoBarras1->gravar(valores);
  ui->frmImpressao1->gravar(valores);
  ui->frmOutros1->gravar(valores);
  ui->frmKanji1->gravar(valores);
  const auto gravacao =
      montarGravacao(valores, servicos_.store, ui->frmConfiguracao1->flagIdiomaImpressora);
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
  fecharPortao();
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
  cursorEspera(true);
  ui->frmInfo1->pararMonitoracao();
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
  if (botao == ui->btoTabImpressao) {
    ui->frmImpressao1->aoAbrir();
  } else if (botao == ui->btoTabOutros) {
    ui->frmOutros1->aoAbrir();
  } else if (botao == ui->btoKanji) {
    ui->frmKanji1->aoAbrir();
  } else if (botao == ui->btoTabInfo) {
    cursorEspera(true);
    const Conexao c = conexao();
    ui->frmInfo1->aoAbrir(!(c.interface == Interface::Paralela && c.spp));
    cursorEspera(false);
  }
}

void TformPrincipal::verificarSituacao() {
  const int r = ligacao_->verificarSituacao();
  if (r == 1) {
    if (ThreadVerificaBusy) ThreadVerificaBusy->pause();
  } else if (r == 0) {
    if (!ThreadVerificaBusy) {
      ThreadVerificaBusy = std::make_unique<PollingThread>(
          servicos_.clock, 500, poster(), [this] { ligacao_->verificarOcupado(); });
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
  ui->frmImpressao1->traduzir();
  ui->frmKanji1->traduzir();
  ui->frmCodigoBarras1->traduzir();
  ui->frmBitmap1->traduzir();
  ui->frmOutros1->traduzir();
  ui->frmInfo1->traduzir();
}

// ---- LigacaoView ------------------------------------------------------------------------------

Conexao TformPrincipal::conexao() const { return ui->frmConfiguracao1->conexao(); }

void TformPrincipal::desabilitarAbas() {
  ui->frmInfo1->mostrarGuilhotina(true);
  for (QPushButton* b : {ui->btoTabImpressao, ui->btoTabCodigoBarra, ui->btoTabInfo,
                         ui->btoTabOutros, ui->btoBitmap, ui->btoKanji})
    b->setEnabled(false);
  ui->btoTabConfiguracao->setEnabled(true);
  ui->frmConfiguracao1->ocultarGruposImpressora();
  repaint();
}

void TformPrincipal::ocultarIndicadorGuilhotina() { ui->frmInfo1->mostrarGuilhotina(false); }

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
  ui->frmCodigoBarras1->definirNomes(perfil.nomesCodigoBarras);
  ui->frmOutros1->aplicarModelo(perfil);
  ui->frmInfo1->aplicarModelo(perfil);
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
  ui->frmInfo1->habilitarLog(pronto);
  ui->btoTabInfo->setEnabled(statusHabilitado);
}
