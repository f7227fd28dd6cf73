#include "frameConfiguracao.h"

#include <QApplication>
#include <QFileInfo>
#include <QFocusEvent>
#include <QRegularExpressionValidator>

#include "text.h"
#include "ui_frameConfiguracao.h"
#include "unitAnimacao.h"
#include "unitIP.h"
#include "unitIPWLess.h"

using namespace printer_utility;

namespace {

std::string texto(const QString& s) { return s.toStdString(); }
QString qtexto(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

TfrmConfiguracao::TfrmConfiguracao(QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::TfrmConfiguracao>()) {
  ui->setupUi(this);
  ui->pnlInterfaces->setCurrentWidget(ui->PanelUsb);
}

TfrmConfiguracao::~TfrmConfiguracao() = default;

void TfrmConfiguracao::iniciar(Servicos& servicos, Ligacao& ligacao, AcoesPrincipal acoes) {
  servicos_ = &servicos;
  ligacao_ = &ligacao;
  acoes_ = std::move(acoes);

  // A click on a radio only brings its panel forward; Wireless shares the Ethernet panel.
  const std::pair<QRadioButton*, QWidget*> paineis[] = {
      {ui->rdbUsb, ui->PanelUsb},           {ui->rdbSerial, ui->PanelSerial},
      {ui->rdbParalela, ui->PanelParalela}, {ui->rdbEthernet, ui->PanelEthernet},
      {ui->rdbWireless, ui->PanelEthernet}, {ui->rdbZigbee, ui->PanelZigbee}};
  for (const auto& [radio, painel] : paineis) {
    connect(radio, &QRadioButton::toggled, this, [this, p = painel](bool on) {
      if (on) ui->pnlInterfaces->setCurrentWidget(p);
    });
  }
  for (QPushButton* b : {ui->btoAplicarUSB, ui->btoAplicarSerial, ui->btoAplicarParalela,
                         ui->btoEthernet, ui->btZigbeeApply})
    connect(b, &QPushButton::clicked, this, &TfrmConfiguracao::aplicarInterface);
  connect(ui->cbSPP, &QCheckBox::clicked, this, &TfrmConfiguracao::cbSPPClick);
  connect(ui->BT_Refresh, &QPushButton::clicked, this, [this] {
    atualizarPortas(false);
    ui->cmbPorta->setFocus();
  });
  connect(ui->btoAplicarImpressao, &QPushButton::clicked, this,
          &TfrmConfiguracao::btoAplicarImpressaoClick);
  connect(ui->btoAplicarAjusteCorte, &QPushButton::clicked, this,
          &TfrmConfiguracao::btoAplicarAjusteCorteClick);
  connect(ui->EdtAjusteCorte, &QLineEdit::textEdited, this, [this] {
    corte_.campoAlterado();
    ui->btoAplicarAjusteCorte->setText(tk("Apply"));
  });
  connect(ui->RbLinguaAplicar, &QPushButton::clicked, this, [this] {
    acoes_.cursorEspera(true);
    aplicarIdioma();
    acoes_.cursorEspera(false);
  });

  auto* hex = new QRegularExpressionValidator(QRegularExpression("[0-9A-Fa-f]{0,2}"), this);
  for (QLineEdit* e : {ui->eZigbeeMac2, ui->eZigbeeMac1, ui->eZigbeeMac0}) e->setValidator(hex);
  ui->EdtAjusteCorte->setValidator(
      new QRegularExpressionValidator(QRegularExpression("[0-9]{0,3}"), this));
  ui->edtIPPorta->setValidator(
      new QRegularExpressionValidator(QRegularExpression("[0-9]{0,5}"), this));
  connect(ui->btoFirmware, &QPushButton::clicked, this, &TfrmConfiguracao::btoFirmwareClick);
  connect(ui->btoAtualizarFirm, &QPushButton::clicked, this,
          &TfrmConfiguracao::btoAtualizarFirmClick);
  firmware_ = std::make_unique<AtualizacaoFirmware>(
      servicos_->driver, servicos_->clock, servicos_->dialogs,
      [this](const std::string& k) { return servicos_->traducao.traduzirChave(k); },
      static_cast<FirmwareView&>(*this));
  ui->cmbPorta->installEventFilter(this);
  ui->cbZigbeePort->installEventFilter(this);
  ui->cbLanguage->installEventFilter(this);
  // The group's Wireless panel of older versions is not offered: Wi-Fi printers use the Ethernet
  // panel's address, as every connection does.
  connect(ui->btoProcurar, &QPushButton::clicked, this, &TfrmConfiguracao::btoProcurarClick);
}

bool TfrmConfiguracao::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusOut &&
      (watched == ui->cmbPorta || watched == ui->cbZigbeePort)) {
    const auto reason = static_cast<QFocusEvent*>(event)->reason();
    if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
      verificarPorta(static_cast<QComboBox*>(watched));
  } else if (event->type() == QEvent::FocusIn && watched == ui->cbLanguage &&
             ui->cbLanguage->count() == 0) {
    listarIdiomas();
  }
  return QWidget::eventFilter(watched, event);
}

void TfrmConfiguracao::verificarPorta(QComboBox* box) {
  if (verificandoPorta_ || !servicos_) return;
  const std::string nome = texto(box->currentText());
  if (portaComValida(nome)) {
    box->setEditText(qtexto(normalizarPortaCom(nome)));
    return;
  }
  verificandoPorta_ = true;
  servicos_->dialogs.plainMessage(
      texto(tk("The name of the port is invalid because it isn't in \"COMxxx\" format") + "\r\n" +
            tk("Please, correct the name of the port")));
  box->setFocus();
  verificandoPorta_ = false;
}

Conexao TfrmConfiguracao::conexao() const {
  Conexao c;
  if (ui->rdbSerial->isChecked())
    c.interface = Interface::Serial;
  else if (ui->rdbParalela->isChecked())
    c.interface = Interface::Paralela;
  else if (ui->rdbEthernet->isChecked())
    c.interface = Interface::Ethernet;
  else if (ui->rdbWireless->isChecked())
    c.interface = Interface::Wireless;
  else if (ui->rdbZigbee->isChecked())
    c.interface = Interface::Zigbee;
  else
    c.interface = Interface::Usb;
  c.taxaSerial = texto(ui->cmbTaxaTransmissao->currentText());
  c.flowControl = texto(ui->cmbFlowControl->currentText());
  c.portaSerial = texto(ui->cmbPorta->currentText());
  c.spp = ui->cbSPP->isChecked();
  c.portaParalela = texto(ui->cmbParalela->currentText());
  c.usb = texto(ui->cmbUSB->currentText());
  c.ip = {texto(ui->EdtIPConf1->text()), texto(ui->EdtIPConf2->text()),
          texto(ui->EdtIPConf3->text()), texto(ui->EdtIPConf4->text())};
  c.portaTcp = texto(ui->edtIPPorta->text());
  c.taxaZigbee = texto(ui->cbZigbeeRate->currentText());
  c.portaZigbee = texto(ui->cbZigbeePort->currentText());
  c.mac2 = texto(ui->eZigbeeMac2->text());
  c.mac1 = texto(ui->eZigbeeMac1->text());
  c.mac0 = texto(ui->eZigbeeMac0->text());
  return c;
}

ValoresConfiguracao TfrmConfiguracao::valores() const {
  ValoresConfiguracao v;
  const QRadioButton* radios[] = {ui->rdbSerial,   ui->rdbParalela, ui->rdbUsb,
                                  ui->rdbEthernet, ui->rdbWireless, ui->rdbZigbee};
  for (int i = 0; i < 6; ++i)
    if (radios[i]->isChecked()) v.comunicacao = i;
  v.portaSerial = texto(ui->cmbPorta->currentText());
  v.portaZigbee = texto(ui->cbZigbeePort->currentText());
  v.taxaSerial = ui->cmbTaxaTransmissao->currentIndex();
  v.flowControl = ui->cmbFlowControl->currentIndex();
  v.portaParalela = ui->cmbParalela->currentIndex();
  v.interfaceUsb = ui->cmbUSB->currentIndex();
  v.zigbeeRate = ui->cbZigbeeRate->currentIndex();
  v.mac2 = texto(ui->eZigbeeMac2->text());
  v.mac1 = texto(ui->eZigbeeMac1->text());
  v.mac0 = texto(ui->eZigbeeMac0->text());
  v.ipComunicacao = {texto(ui->EdtIPConf1->text()), texto(ui->EdtIPConf2->text()),
                     texto(ui->EdtIPConf3->text()), texto(ui->EdtIPConf4->text())};
  v.ip = {texto(ui->edtIp1->text()), texto(ui->edtIp2->text()), texto(ui->edtIp3->text()),
          texto(ui->edtIP4->text())};
  v.mascara = {texto(ui->EdtMask1->text()), texto(ui->edtMask2->text()),
               texto(ui->edtMask3->text()), texto(ui->edtMask4->text())};
  v.spp = ui->cbSPP->isChecked();
  v.ajusteCorte = texto(ui->EdtAjusteCorte->text());
  v.qualidade = ui->cmbQualidade->currentIndex();
  v.largura = ui->cmbLargura->currentIndex();
  v.prioridade = ui->cmbPrioridade->currentIndex();
  return v;
}

namespace {

void indice(QComboBox* box, int i) {
  if (i >= -1 && i < box->count()) box->setCurrentIndex(i);
}

void campos(const std::array<std::string, 4>& partes, std::initializer_list<QLineEdit*> edits) {
  std::size_t i = 0;
  for (QLineEdit* e : edits) e->setText(qtexto(partes[i++]));
}

}  // namespace

void TfrmConfiguracao::restaurar(const ValoresConfiguracao& v) {
  QRadioButton* radios[] = {ui->rdbSerial,   ui->rdbParalela, ui->rdbUsb,
                            ui->rdbEthernet, ui->rdbWireless, ui->rdbZigbee};
  if (v.comunicacao >= 0 && v.comunicacao < 6) radios[v.comunicacao]->setChecked(true);
  indice(ui->cmbFlowControl, v.flowControl);
  campos(v.ipComunicacao, {ui->EdtIPConf1, ui->EdtIPConf2, ui->EdtIPConf3, ui->EdtIPConf4});
  campos(v.ip, {ui->edtIp1, ui->edtIp2, ui->edtIp3, ui->edtIP4});
  campos(v.mascara, {ui->EdtMask1, ui->edtMask2, ui->edtMask3, ui->edtMask4});
  if (!v.portaSerial.empty()) ui->cmbPorta->setEditText(qtexto(v.portaSerial));
  if (!v.portaZigbee.empty()) ui->cbZigbeePort->setEditText(qtexto(v.portaZigbee));
  indice(ui->cbZigbeeRate, v.zigbeeRate);
  ui->eZigbeeMac2->setText(qtexto(v.mac2));
  ui->eZigbeeMac1->setText(qtexto(v.mac1));
  ui->eZigbeeMac0->setText(qtexto(v.mac0));
  indice(ui->cmbParalela, v.portaParalela);
  indice(ui->cmbTaxaTransmissao, v.taxaSerial);
  indice(ui->cmbUSB, v.interfaceUsb);
  indice(ui->cmbQualidade, v.qualidade);
  indice(ui->cmbLargura, v.largura);
  indice(ui->cmbPrioridade, v.prioridade);
  ui->cbSPP->setChecked(v.spp);
  ui->EdtAjusteCorte->setText(qtexto(v.ajusteCorte));
}

void TfrmConfiguracao::atualizarPortas(bool restaurar) {
  std::string wanted = texto(ui->cmbPorta->currentText());
  if (restaurar) {
    if (auto stored = servicos_->store.lerValor("PortaSerial"))
      wanted = "COM" + std::to_string(stored->asInt());
  }
  const EscolhaPorta e = escolherPorta(servicos_->driver, wanted);
  ui->cmbPorta->clear();
  for (const auto& item : e.itens) ui->cmbPorta->addItem(qtexto(item));
  ui->cmbPorta->setCurrentIndex(e.indice);
  if (wanted == "COM" || e.achada) return;
  ui->cmbPorta->setEditText(qtexto(wanted));
  if (!restaurar) {
    servicos_->dialogs.plainMessage(texto(tk("The port ") + qtexto(wanted) +
                                          tk(" it was not found!") + "\r\n" +
                                          tk("Please, select another port.")));
    ui->cmbPorta->setFocus();
  }
}

void TfrmConfiguracao::selecionarPrimeirasPortas() {
  if (ui->cmbPorta->count() > 0) ui->cmbPorta->setCurrentIndex(0);
  if (ui->cbZigbeePort->count() > 0) ui->cbZigbeePort->setCurrentIndex(0);
}

void TfrmConfiguracao::definirPortaSerial(const QString& text) { ui->cmbPorta->setEditText(text); }

void TfrmConfiguracao::aplicarInterface() {
  acoes_.cursorEspera(true);
  const bool spp = ui->rdbParalela->isChecked() && ui->cbSPP->isChecked();
  for (QWidget* w :
       std::initializer_list<QWidget*>{ui->GroupFirmware, ui->btoFirmware, ui->btoAtualizarFirm})
    w->setEnabled(!spp);
  acoes_.ocultarRodape();
  const Interface escolhida = conexao().interface;
  if (escolhida == Interface::Serial) {
    acoes_.desabilitarAbas();
    servicos_->driver.FechaPorta();
    atualizarPortas(false);
    acoes_.redesenhar();
  } else {
    servicos_->driver.FechaPorta();
  }
  ligacao_->conectar(true, false);
  ligacao_->reselecionarModelo();
  if (escolhida == Interface::Zigbee) {
    acoes_.verificarSituacao();
  } else if (escolhida == Interface::Paralela) {
    const int modo = servicos_->driver.GetParallelMode();
    ui->lMode->setText(modo == 1 ? QStringLiteral("EPP") : QStringLiteral("Nibble"));
    ui->lMode->setVisible(modo >= 1);
  }
  acoes_.cursorEspera(false);
}

void TfrmConfiguracao::cbSPPClick(bool checked) {
  servicos_->driver.ForceUnidirectional(checked ? 1 : 0);
}

void TfrmConfiguracao::btoAplicarImpressaoClick() {
  ConfiguracaoImpressao c;
  c.intensidadeVisivel = !ui->cmbQualidade->isHidden();
  c.intensidade = ui->cmbQualidade->currentIndex();
  c.prioridadeVisivel = !ui->cmbPrioridade->isHidden();
  c.prioridade = ui->cmbPrioridade->currentIndex();
  c.larguraVisivel = !ui->cmbLargura->isHidden();
  c.largura = ui->cmbLargura->currentIndex();
  aplicarImpressao(
      servicos_->driver, servicos_->clock, servicos_->dialogs,
      [this](const std::string& k) { return servicos_->traducao.traduzirChave(k); }, c);
  ligacao_->atualizarStatus();
}

void TfrmConfiguracao::btoAplicarAjusteCorteClick() {
  const auto r = corte_.clicar(
      servicos_->driver, servicos_->clock, servicos_->dialogs,
      [this](const std::string& k) { return servicos_->traducao.traduzirChave(k); },
      texto(ui->EdtAjusteCorte->text()));
  if (r == AjusteCorte::Resultado::ForaDaFaixa) {
    ui->EdtAjusteCorte->clear();
    ui->EdtAjusteCorte->setFocus();
  } else if (r == AjusteCorte::Resultado::Aplicado) {
    ui->btoAplicarAjusteCorte->setText(tk("Test"));
  }
}

QString TfrmConfiguracao::arquivoIdioma() const { return ui->lblLanguageFile->text(); }
void TfrmConfiguracao::definirArquivoIdioma(const QString& file) {
  ui->lblLanguageFile->setText(file);
}

void TfrmConfiguracao::listarIdiomas() {
  const ListaIdiomas lista = servicos_->traducao.listarIdiomas(texto(arquivoIdioma()));
  ui->cbLanguage->clear();
  ui->cbLanguageFiles->clear();
  for (std::size_t i = 0; i < lista.nomes.size(); ++i) {
    ui->cbLanguage->addItem(qtexto(lista.nomes[i]));
    ui->cbLanguageFiles->addItem(qtexto(lista.arquivos[i]));
  }
  ui->cbLanguage->setCurrentIndex(lista.selecionado);
  ui->cbLanguageFiles->setCurrentIndex(lista.selecionado);
}

void TfrmConfiguracao::aplicarIdioma() {
  const int i = ui->cbLanguage->currentIndex();
  if (i < 0) return;
  const std::string file = texto(ui->cbLanguageFiles->itemText(i));
  // A store that cannot be written is reported once, at the close.
  servicos_->store.gravarValor("LanguageFile", SettingValue::Text(file));
  definirArquivoIdioma(qtexto(file));
  servicos_->traducao.carregarIdioma(file);
  acoes_.traduzirJanela();
  if (enviarIdiomaImpressora(servicos_->driver, file)) {
    servicos_->driver.TempCommandRestore();
    ligacao_->atualizarStatus();
  }
}

void TfrmConfiguracao::ocultarGruposImpressora() {
  ui->GroupPrinting->hide();
  ui->GroupFirmware->hide();
  ui->GroupIP->hide();
  ui->gbPartialCutAdjust->hide();
}

void TfrmConfiguracao::mostrarGrupoFirmware() { ui->GroupFirmware->show(); }

void TfrmConfiguracao::habilitarGruposOcupado(bool pronto) {
  ui->GroupPrinting->setEnabled(pronto);
  ui->gbPartialCutAdjust->setEnabled(pronto);
  ui->GroupFirmware->setEnabled(pronto);
}

void TfrmConfiguracao::prepararExibicao() {
  ui->GroupPrinting->hide();
  ui->GroupIP->hide();
  ui->GroupFirmware->show();
  for (QWidget* w :
       std::initializer_list<QWidget*>{ui->GroupFirmware, ui->btoFirmware, ui->btoAtualizarFirm}) {
    w->setEnabled(true);
    w->show();
  }
  if (ui->cmbPorta->currentText().isEmpty() && ui->cmbPorta->count() > 0)
    ui->cmbPorta->setCurrentIndex(0);
  ui->rdbZigbee->setEnabled(false);
}

void TfrmConfiguracao::focarPrimeiroIp() { ui->EdtIPConf1->setFocus(); }

void TfrmConfiguracao::aplicarModelo(const PerfilModelo& perfil) {
  QRadioButton* firmware[] = {ui->RD_OP_VT7100, ui->RD_OP_VT7300, ui->RD_OP_VT5600};
  for (QRadioButton* r : firmware) r->setEnabled(true);
  ui->GroupPrinting->show();
  ui->GroupFirmware->show();
  ui->gbPartialCutAdjust->show();

  const int largura = ui->cmbLargura->currentIndex();
  ui->cmbLargura->clear();
  for (const auto& l : perfil.largurasPapel) ui->cmbLargura->addItem(qtexto(l));
  ui->cmbLargura->setCurrentIndex(largura < ui->cmbLargura->count() ? largura : -1);

  firmware[static_cast<int>(perfil.modelo)]->setChecked(true);
  for (QRadioButton* r : firmware) r->setEnabled(perfil.radiosFirmwareHabilitados);
  if (perfil.zigbeeHabilitado) ui->rdbZigbee->setEnabled(*perfil.zigbeeHabilitado);
  if (perfil.wirelessHabilitado) ui->rdbWireless->setEnabled(*perfil.wirelessHabilitado);
  if (perfil.paralelaHabilitada) ui->rdbParalela->setEnabled(*perfil.paralelaHabilitada);
  ui->cmbQualidade->setVisible(perfil.intensidadeVisivel);
  ui->lblQualidade->setVisible(perfil.intensidadeVisivel);
  ui->cmbPrioridade->setVisible(perfil.prioridadeVisivel);
  ui->lblPrioridade->setVisible(perfil.prioridadeVisivel);
}

void TfrmConfiguracao::traduzir() {
  ui->lblConfiguracao->setText(tk("Configuration"));
  ui->gpbAmbientacao->setTitle(tk("Communication"));
  for (QLabel* l : {ui->lblPorta, ui->lblPortaParalela, ui->lblIPPorta, ui->lblZigbeePort})
    l->setText(tk("Port"));
  for (QLabel* l : {ui->lblTaxa, ui->lblZigbeeRate}) l->setText(tk("Baudrate"));
  ui->lblFlowControl->setText(tk("Flow control"));
  ui->lZigbeeMac->setText(tk("MAC"));
  ui->GroupPrinting->setTitle(tk("Printing (Only Esc/Vort)"));
  ui->lblQualidade->setText(tk("Intensity"));
  const QString intensidades[] = {tk("Low"), tk("Medium"), tk("Normal"), tk("High"), tk("Highest")};
  for (int i = 0; i < 5 && i < ui->cmbQualidade->count(); ++i)
    ui->cmbQualidade->setItemText(i, intensidades[i]);
  ui->lblLargura->setText(tk("Width"));
  ui->lblPrioridade->setText(tk("Priority"));
  const QString prioridades[] = {tk("Speed"), tk("Quality")};
  for (int i = 0; i < 2 && i < ui->cmbPrioridade->count(); ++i)
    ui->cmbPrioridade->setItemText(i, prioridades[i]);
  ui->GroupFirmware->setTitle(tk("Firmware update"));
  ui->btoFirmware->setText(tk("Load"));
  ui->btoAtualizarFirm->setText(tk("Update"));
  // A chosen file keeps its name across a change of language.
  if (OpenDialogfirmware.isEmpty()) ui->lblFirmware->setText(tk("No firmware selected"));
  ui->rdbParalela->setText(tk("Parallel"));
  ui->lblUSBInterface->setText(tk("Interface"));
  ui->lblPapelImpressao->setText(tk("Paper / Printing"));
  ui->btoProcurar->setText(tk("Search"));
  ui->gbPartialCutAdjust->setTitle(tk("Partial Cut Adjust"));
  ui->lblTemporizacao->setText(tk("Timing"));
  ui->GroupIP->setTitle(tk("IP - Ethernet"));
  for (QLabel* l : {ui->lblIP, ui->lblIPGrupo}) l->setText(tk("IP"));
  ui->lblMascara->setText(tk("Mask"));
  for (QPushButton* b :
       {ui->btoAplicarUSB, ui->btoAplicarSerial, ui->btoAplicarParalela, ui->btoEthernet,
        ui->btZigbeeApply, ui->btoAplicarImpressao, ui->RbLinguaAplicar})
    b->setText(tk("Apply"));
  ui->btoAplicarAjusteCorte->setText(corte_.tag == 0 ? tk("Apply") : tk("Test"));
  ui->GroupAplicativo->setTitle(tk("Software"));
  ui->lblLanguage->setText(tk("Language"));
  ui->BT_Refresh->setText(tk("Refresh"));
}

void TfrmConfiguracao::btoFirmwareClick() {
  const QString filtro = ui->RD_OP_VT7300->isChecked() ? QStringLiteral("zip Files (*.zip)")
                                                       : QStringLiteral("bin Files (*.bin)");
  const QString arquivo = acoes_.escolherArquivo ? acoes_.escolherArquivo(filtro) : QString();
  if (arquivo.isEmpty()) return;
  OpenDialogfirmware = arquivo;
  ui->lblFirmware->setText(QFileInfo(arquivo).fileName());
}

void TfrmConfiguracao::btoAtualizarFirmClick() {
  ModeloFirmware modelo = ModeloFirmware::VT7100;
  if (ui->RD_OP_VT7300->isChecked())
    modelo = ModeloFirmware::VT7300;
  else if (ui->RD_OP_VT5600->isChecked())
    modelo = ModeloFirmware::VT5600;
  firmware_->atualizar(modelo, texto(OpenDialogfirmware));
}

void TfrmConfiguracao::mostrarEspera() {
  espera_ = std::make_unique<TFormAnimacao>(*servicos_, window());
  espera_->Show();
  espera_->Acompanhar(0);
  espera_->repaint();
}

void TfrmConfiguracao::progressoEspera(int valor) {
  if (!espera_) return;
  espera_->Acompanhar(valor);
  espera_->repaint();
}

void TfrmConfiguracao::fecharEspera() {
  if (espera_) espera_->Fechar();
  espera_.reset();
}

void TfrmConfiguracao::processarMensagens() { QApplication::processEvents(); }
void TfrmConfiguracao::cursorEspera(bool on) { acoes_.cursorEspera(on); }
bool TfrmConfiguracao::ethernet() const { return ui->rdbEthernet->isChecked(); }

void TfrmConfiguracao::conectar(bool mostrarErros, bool pularDeteccao) {
  ligacao_->conectar(mostrarErros, pularDeteccao);
}

void TfrmConfiguracao::conectarDoWorker() {
  // The connect updates the window (model, labels): it runs where the window lives.
  QMetaObject::invokeMethod(
      this, [this] { ligacao_->conectar(false, false); }, Qt::BlockingQueuedConnection);
}

void TfrmConfiguracao::btoProcurarClick() {
  // The windows keep their lists and fields between showings.
  if (ui->rdbWireless->isChecked()) {
    if (!formIPWLess_) {
      formIPWLess_ = new TFormIPWLess(*servicos_, *ligacao_, acoes_.cursorEspera, this);
      connect(formIPWLess_, &QDialog::accepted, this, [this] {
        campos(formIPWLess_->endereco(),
               {ui->EdtIPConf1, ui->EdtIPConf2, ui->EdtIPConf3, ui->EdtIPConf4});
      });
    }
    if (formIPWLess_->isVisible())
      formIPWLess_->activateWindow();
    else
      formIPWLess_->open();
    return;
  }
  if (!formIP_) {
    formIP_ = new TFormIP(*servicos_, this);
    connect(formIP_, &QDialog::accepted, this, [this] {
      campos(formIP_->endereco(), {ui->EdtIPConf1, ui->EdtIPConf2, ui->EdtIPConf3, ui->EdtIPConf4});
      ui->edtIPPorta->setText(qtexto(formIP_->porta()));
    });
  }
  if (formIP_->isVisible()) {
    formIP_->activateWindow();
    return;
  }
  formIP_->open();
}
