#include "frameInfo.h"

#include <QHideEvent>

#include "ui_frameInfo.h"

using namespace printer_utility;

namespace {

QString corCss(Cor cor) {
  switch (cor) {
    case Cor::Verde:
      return QStringLiteral("#008800");
    case Cor::Vermelho:
      return QStringLiteral("#FF0404");
    case Cor::Amarelo:
      return QStringLiteral("#FBFB00");
    case Cor::Cinza:
      break;
  }
  return QStringLiteral("#BBBBBB");
}

void pintarCirculo(QLabel* shape, Cor cor) {
  shape->setStyleSheet(QStringLiteral("background-color: %1; border: 1px solid #606060; "
                                      "border-radius: %2px;")
                           .arg(corCss(cor))
                           .arg(shape->width() / 2));
}

}  // namespace

TfrmInfo::TfrmInfo(QWidget* parent) : QWidget(parent), ui(std::make_unique<Ui::TfrmInfo>()) {
  ui->setupUi(this);
  desenhar();
}

TfrmInfo::~TfrmInfo() { pararThread(); }

void TfrmInfo::pararThread() {
  if (ThreadStatus2) ThreadStatus2->stop();
}

void TfrmInfo::iniciar(const AmbienteFrames& ambiente) {
  ambiente_ = ambiente;
  ThreadStatus2 = std::make_unique<PollingThread>(ambiente_.servicos->clock, 1000, ambiente_.poster,
                                                  [this] { atualizarPagina(); });
  connect(ui->btoStatusAtualizar, &QPushButton::clicked, this, &TfrmInfo::btoStatusAtualizarClick);
  connect(ui->btoImprimirLog, &QPushButton::clicked, this, &TfrmInfo::obterLog);
  connect(ui->btoImprimirConfig, &QPushButton::clicked, this, [this] {
    ambiente_.cursorEspera(true);
    obterConfig();
    ambiente_.cursorEspera(false);
  });
}

void TfrmInfo::desenhar() {
  pintarCirculo(ui->shpLigadoDesligado, ind_.energia);
  pintarCirculo(ui->shpOnlineOffline, ind_.online);
  pintarCirculo(ui->shpPapelOkInterferenciaFimSem, ind_.papel);
  pintarCirculo(ui->shpTampaAbertaOk, ind_.tampa);
  pintarCirculo(ui->shpTemperaturaNormalAlta, ind_.temperatura);
  pintarCirculo(ui->shpGuilhotinaOkErro, ind_.guilhotina);
  const QString cor =
      ind_.textosAtivos ? QStringLiteral("color: #030303;") : QStringLiteral("color: #858585;");
  for (QLabel* l : {ui->lblOnlineOffline, ui->lblPapelOkInterferenciaFimSem, ui->lblTampaOkAberta,
                    ui->lblTemperaturaNormalAlta, ui->lblGuilhotinaOkErro})
    l->setStyleSheet(cor);
  ui->lblInfoErros->setText(qs(ind_.info));
  ui->lblInfoErros->setVisible(ind_.infoVisivel);
}

void TfrmInfo::reiniciar() {
  ui->btoStatusAtualizar->setText(ambiente_.tk("Activate"));
  flagMonitoracao = 0;
  ind_ = Indicadores{};
  ui->lblLigadoDesligado->setText(ambiente_.tk("off"));
  ui->lblOnlineOffline->setText(ambiente_.tk("Off-Line"));
  ui->lblPapelOkInterferenciaFimSem->setText(ambiente_.tk("Without paper"));
  ui->lblTampaOkAberta->setText(ambiente_.tk("Opened cover"));
  ui->lblTemperaturaNormalAlta->setText(ambiente_.tk("High temperature"));
  ui->lblGuilhotinaOkErro->setText(ambiente_.tk("Cutter error"));
  desenhar();
  btoStatusAtualizarClick();
}

void TfrmInfo::aoAbrir(bool botoesLog) {
  if (monitorando()) pararMonitoracao();
  reiniciar();
  ui->Memo1->clear();
  ui->btoImprimirLog->setEnabled(botoesLog);
  ui->btoImprimirConfig->setEnabled(botoesLog);
}

void TfrmInfo::btoStatusAtualizarClick() {
  if (!monitorando()) {
    ThreadStatus2->resume();
    ui->btoStatusAtualizar->setText(ambiente_.tk("Deactivate"));
    flagMonitoracao = 1;
  } else {
    ThreadStatus2->pause();
    ui->btoStatusAtualizar->setText(ambiente_.tk("Activate"));
    flagMonitoracao = 0;
    const std::string info = ind_.info;
    ind_ = Indicadores{};
    ind_.info = info;
    desenhar();
  }
}

void TfrmInfo::pararMonitoracao() {
  if (monitorando()) btoStatusAtualizarClick();
}

void TfrmInfo::hideEvent(QHideEvent* event) {
  pararMonitoracao();
  QWidget::hideEvent(event);
}

void TfrmInfo::atualizarPagina() {
  // A run queued before the stop does nothing.
  if (!monitorando()) return;
  const bool falhou = lerStatusPagina(ambiente_.contexto(), ambiente_.conexao().interface, ind_);
  desenhar();
  if (falhou) {
    window()->repaint();
    ambiente_.servicos->clock.sleep_ms(100);
    window()->repaint();
  }
}

void TfrmInfo::obterLog() {
  pararMonitoracao();
  const std::string log = printer_utility::obterLog(ambiente_.contexto());
  ui->Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  ui->Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  ui->Memo1->setPlainText(qs(log));
}

void TfrmInfo::obterConfig() {
  pararMonitoracao();
  const std::string texto = obterConfiguracoes(ambiente_.contexto());
  if (!texto.empty()) ui->Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  ui->Memo1->setPlainText(qs(texto));
}

void TfrmInfo::aplicarModelo(const PerfilModelo& perfil) {
  ui->btoImprimirLog->setVisible(perfil.obterLogVisivel);
  ui->btoImprimirConfig->move(perfil.obterConfigX, ui->btoImprimirConfig->y());
  ui->grbLog->setVisible(perfil.grupoLogVisivel);
}

void TfrmInfo::mostrarGuilhotina(bool mostrar) {
  ui->shpGuilhotinaOkErro->setVisible(mostrar);
  ui->lblGuilhotinaOkErro->setVisible(mostrar);
}

void TfrmInfo::habilitarLog(bool habilitar) { ui->grbLog->setEnabled(habilitar); }

void TfrmInfo::traduzir() {
  ui->lblTitulo->setText(tk("Printer information"));
  ui->grbStatus->setTitle(tk("Printer status"));
  ui->grbLog->setTitle(tk("Log reading"));
  ui->btoImprimirConfig->setText(tk("Get Config"));
  ui->btoImprimirLog->setText(tk("Get log"));
}
