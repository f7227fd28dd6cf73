#include "frameOutros.h"

#include <QRegularExpressionValidator>

#include "outros.h"
#include "ui_frameOutros.h"

using namespace printer_utility;

TfrmOutros::TfrmOutros(QWidget* parent) : QWidget(parent), ui(std::make_unique<Ui::TfrmOutros>()) {
  ui->setupUi(this);
  ui->ComboBoxCP->setCurrentIndex(-1);
  ui->ComboBoxIdeogram->setCurrentIndex(-1);
}

TfrmOutros::~TfrmOutros() { pararThread(); }

void TfrmOutros::pararThread() {
  if (ThreadStatusGaveta) ThreadStatusGaveta->stop();
}

bool TfrmOutros::gavetaMonitorada() const {
  return ThreadStatusGaveta && !ThreadStatusGaveta->paused();
}

void TfrmOutros::iniciar(const AmbienteFrames& ambiente) {
  ambiente_ = ambiente;
  ThreadStatusGaveta = std::make_unique<PollingThread>(
      ambiente_.servicos->clock, 500, ambiente_.poster, [this] { lerStatusGaveta(); });
  auto comCursor = [this](std::function<void()> acao) {
    return [this, acao] {
      ambiente_.cursorEspera(true);
      acao();
      ambiente_.cursorEspera(false);
    };
  };
  auto ctx = [this] { return ambiente_.contexto(); };

  connect(ui->BT_Gaveta1, &QPushButton::clicked, this,
          [this, ctx] { abrirGaveta(ctx(), ambiente_.ligacao->commandSet, 1); });
  connect(ui->BT_OpenDrawer1, &QPushButton::clicked, this,
          comCursor([this, ctx] { abrirGaveta(ctx(), ambiente_.ligacao->commandSet, 1); }));
  connect(ui->BT_OpenDrawer2, &QPushButton::clicked, this,
          comCursor([this, ctx] { abrirGaveta(ctx(), ambiente_.ligacao->commandSet, 2); }));
  for (QRadioButton* r : {ui->rbdGavetaAtivar, ui->OP_StEnable})
    connect(r, &QRadioButton::clicked, this, [this] { ativarGaveta(true); });
  for (QRadioButton* r : {ui->rbdGavetaDesativar, ui->OP_StDisable})
    connect(r, &QRadioButton::clicked, this, [this] { ativarGaveta(false); });

  connect(ui->btoBuzzerAplicar, &QPushButton::clicked, this, [this, ctx] {
    aplicarBuzzer(ctx(), u8(ui->EditBezzerTempoLigado->text()),
                  u8(ui->EditBuzzerTempoDesligado->text()), u8(ui->EditBuzzerTimes->text()));
  });
  connect(ui->RbApplyBuzzerAut, &QPushButton::clicked, this, [this, ctx] {
    const int modo = ui->OP_DisableAutoBuzzer->isChecked() ? 0
                     : ui->rbInternal->isChecked()         ? 1
                                                           : 2;
    aplicarBuzzerAposCorte(ctx(), modo, u8(ui->TempoBuzzerAut->text()));
  });
  connect(ui->btoAplicarPainel, &QPushButton::clicked, this, comCursor([this, ctx] {
            aplicarPainel(ctx(), ambiente_.ligacao->commandSet == 0,
                          ui->rdbPainelAtivar->isChecked());
          }));
  connect(ui->btoAplicarSensor, &QPushButton::clicked, this,
          comCursor([this, ctx] { aplicarSensor(ctx(), ui->rdbAtivarSensor->isChecked()); }));
  connect(ui->btoAplicarPOS, &QPushButton::clicked, this, comCursor([this, ctx] {
            aplicarTipoComando(ctx(), ui->rdbVort->isChecked(), flagEscPos,
                               ambiente_.ligacao->commandSet);
          }));
  connect(ui->btoImprimirConf, &QPushButton::clicked, this,
          comCursor([ctx] { imprimirConfiguracao(ctx()); }));
  auto reconectar = [this] {
    ambiente_.ligacao->conectar(true, false);
    ambiente_.ligacao->reselecionarModelo();
  };
  connect(ui->RbButtonCommandSet, &QPushButton::clicked, this, [this, ctx, reconectar] {
    aplicarPaginaOuIdeograma(ctx(), true, valorPaginaCodigo(ui->ComboBoxCP->currentIndex()),
                             reconectar);
  });
  connect(ui->RbButtonIdeogram, &QPushButton::clicked, this, [this, ctx, reconectar] {
    aplicarPaginaOuIdeograma(ctx(), false, std::max(0, ui->ComboBoxIdeogram->currentIndex()),
                             reconectar);
  });

  for (auto [edit, digits] : {std::pair{ui->EditBezzerTempoLigado, 4},
                              {ui->EditBuzzerTempoDesligado, 4},
                              {ui->EditBuzzerTimes, 2},
                              {ui->TempoBuzzerAut, 4}})
    edit->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9]{0,%1}").arg(digits)), edit));
}

void TfrmOutros::ativarGaveta(bool ativar) {
  // Both groups' radios follow, whichever is shown.
  (ativar ? ui->rbdGavetaAtivar : ui->rbdGavetaDesativar)->setChecked(true);
  (ativar ? ui->OP_StEnable : ui->OP_StDisable)->setChecked(true);
  if (ativar) {
    ThreadStatusGaveta->resume();
    ui->lblStatus->setText(ambiente_.tk("Status"));
    ui->LB_StDrawer->setText(ambiente_.tk("Status"));
  } else {
    ThreadStatusGaveta->pause();
    for (QLabel* l : {ui->lblStatus, ui->lblGavetaStatus, ui->LB_StDrawer, ui->LB_DrawerStatus})
      l->clear();
  }
}

void TfrmOutros::lerStatusGaveta() {
  const LeituraGaveta l = lerGaveta(ambiente_.contexto());
  ui->lblGavetaStatus->setText(ambiente_.tk(l.texto(ui->rbPinClosed->isChecked())));
  ui->LB_DrawerStatus->setText(ambiente_.tk(l.texto(ui->OP_PinClosed->isChecked())));
}

void TfrmOutros::aoAbrir() {
  if (ambiente_.ligacao->suporteKanji != 1) return;
  (ambiente_.ligacao->consultarCommandSet() ? ui->rdbVort : ui->rdbPOS)->setChecked(true);
}

void TfrmOutros::aplicarModelo(const PerfilModelo& perfil) {
  ui->ComboBoxIdeogram->setEnabled(perfil.ideogramaHabilitado);
  ui->RbButtonIdeogram->setEnabled(perfil.ideogramaHabilitado);
  ui->PN_Drawer->setVisible(perfil.duasGavetas);
  ui->gpbGaveta->setVisible(!perfil.duasGavetas);
  const int i = ui->ComboBoxCP->findText(qs(perfil.paginaCodigoPadrao));
  ui->ComboBoxCP->setCurrentIndex(perfil.paginaCodigoPadrao.empty() ? -1 : i);
  ui->ComboBoxCP->setEnabled(perfil.paginaCodigoHabilitada);
  ui->RbButtonCommandSet->setEnabled(perfil.paginaCodigoHabilitada);
}

void TfrmOutros::gravar(ValoresFrame& v) const {
  v["OutrosBuzzerTimes"] = SettingValue::Text(u8(ui->EditBuzzerTimes->text()));
  v["OutrosBuzzerLigado"] = SettingValue::Text(u8(ui->EditBezzerTempoLigado->text()));
  v["OutrosBuzzerDesligado"] = SettingValue::Text(u8(ui->EditBuzzerTempoDesligado->text()));
  v["EscPos"] = SettingValue::Integer(flagEscPos);
}

void TfrmOutros::restaurar(SettingsStore& store) {
  if (auto v = store.lerValor("OutrosBuzzerTimes")) ui->EditBuzzerTimes->setText(qs(v->asText()));
  if (auto v = store.lerValor("OutrosBuzzerLigado"))
    ui->EditBezzerTempoLigado->setText(qs(v->asText()));
  if (auto v = store.lerValor("OutrosBuzzerDesligado"))
    ui->EditBuzzerTempoDesligado->setText(qs(v->asText()));
  const auto escPos = store.lerValor("EscPos");
  flagEscPos = escPos && escPos->asInt() == 1 ? 1 : 0;
  (flagEscPos ? ui->rdbPOS : ui->rdbVort)->setChecked(true);
}

void TfrmOutros::traduzir() {
  ui->lblTitulo->setText(tk("Additional commands"));
  ui->gpbGaveta->setTitle(tk("Drawer"));
  ui->BT_Gaveta1->setText(tk("Open"));
  ui->rbdGavetaAtivar->setText(tk("Enable"));
  ui->rbdGavetaDesativar->setText(tk("Disable"));
  ui->rbPinOpen->setText(tk("Opened"));
  ui->rbPinClosed->setText(tk("Closed"));
  ui->PN_Drawer->setTitle(tk("Drawer"));
  ui->grbGaveta1->setTitle(tk("Drawer-1"));
  ui->grbGaveta2->setTitle(tk("Drawer-2"));
  ui->BT_OpenDrawer1->setText(tk("Open"));
  ui->BT_OpenDrawer2->setText(tk("Open"));
  ui->OP_StEnable->setText(tk("Enable"));
  ui->OP_StDisable->setText(tk("Disable"));
  ui->OP_PinOpen->setText(tk("Opened"));
  ui->OP_PinClosed->setText(tk("Closed"));
  ui->lblLigado->setText(tk("On"));
  ui->lblDesligado->setText(tk("Off time"));
  ui->btoBuzzerAplicar->setText(tk("Apply"));
  ui->grbBuzzerAut->setTitle(tk("Buzzer after cut"));
  ui->OP_EnableAutoBuzzer->setText(tk("Enable"));
  ui->OP_DisableAutoBuzzer->setText(tk("Disable"));
  ui->rbInternal->setText(tk("Internal"));
  ui->rbExternal->setText(tk("External"));
  ui->RbApplyBuzzerAut->setText(tk("Apply"));
  ui->grbImprimirConf->setTitle(tk("Print configuration"));
  ui->btoImprimirConf->setText(tk("Print"));
  ui->grbPainel->setTitle(tk("Panel buttons"));
  ui->rdbPainelAtivar->setText(tk("Enable"));
  ui->rdbPainelDesativer->setText(tk("Disable"));
  ui->btoAplicarPainel->setText(tk("Apply"));
  ui->grbSensor->setTitle(tk("Paper near-end sensor"));
  ui->rdbAtivarSensor->setText(tk("Enable"));
  ui->rdbDesativarSensor->setText(tk("Disable"));
  ui->btoAplicarSensor->setText(tk("Apply"));
  ui->grbTipoComando->setTitle(tk("Command type"));
  ui->btoAplicarPOS->setText(tk("Apply"));
  ui->RbButtonCommandSet->setText(tk("Apply"));
  ui->RbButtonIdeogram->setText(tk("Apply"));
}
