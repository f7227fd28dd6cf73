#include "unitIPWLess.h"

#include <QHeaderView>
#include <QKeyEvent>

#include "busca_rede.h"
#include "ip_address.h"
#include "text.h"
#include "ui_unitIPWLess.h"
#include "wifi_usb.h"

using namespace printer_utility;
using namespace printer_utility::network;

namespace {

// The Wi-Fi settings, after the columns every board list has.
enum ColunaWifi { kModo = kColunasPlaca, kSsid, kCanal, kSeguranca, kSenha };

QString q(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

TFormIPWLess::TFormIPWLess(Servicos& servicos, Ligacao& ligacao,
                           std::function<void(bool)> cursorEspera, QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::WindowStaysOnTopHint),
      ui(std::make_unique<Ui::TFormIPWLess>()),
      servicos_(servicos),
      ligacao_(ligacao),
      cursorEspera_(std::move(cursorEspera)) {
  ui->setupUi(this);
  setModal(true);
  rede = lerNetworkSettings(servicos_.store);
  listarIPs = [] { return listarIPsLocais(); };

  ui->cbAccessMode->addItems({"Access Point", "Ad-hoc"});
  for (int c = 1; c <= 11; ++c)
    ui->cbChannel->addItem(
        QStringLiteral("%1 GHz - CH %2").arg(2.407 + 0.005 * c, 0, 'f', 3).arg(c));
  ui->cbSecurity->addItems({"None", "WEP64", "WEP128", "WPA", "WPA2"});

  QTableWidget* g = ui->gridIPs;
  prepararGrade(g, {"AccessMode", "SSID", "Channel", "Security", "Pass"});

  connect(&UDPServer, &ServidorUdp::recebido, this, &TFormIPWLess::ReadZephra);
  connect(ui->btnProcurar, &QPushButton::clicked, this, &TFormIPWLess::btnProcurarClick);
  connect(ui->btnAtualizarRede, &QPushButton::clicked, this, &TFormIPWLess::btnAtualizarRedeClick);
  connect(ui->rbUpdateUsb, &QPushButton::clicked, this, &TFormIPWLess::rbUpdateUsbClick);
  connect(ui->btnOk, &QPushButton::clicked, this, &QDialog::accept);
  connect(ui->btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(g, &QTableWidget::currentCellChanged, this,
          [this](int linha) { selecionarLinha(linha); });
  for (QLineEdit* e : {ui->edIp1, ui->edIP2, ui->edIP3, ui->edIP4, ui->edMask1, ui->edMask2,
                       ui->edMask3, ui->edMask4, ui->edGw1, ui->EdGw2, ui->edgw3, ui->edgw4,
                       ui->edPorta, ui->EditSSID, ui->edPass})
    connect(e, &QLineEdit::editingFinished, this, &TFormIPWLess::sairCampo);
  connect(ui->cbDhcp, &QCheckBox::clicked, this, &TFormIPWLess::sairCampo);
  for (QComboBox* c : {ui->cbChannel, ui->cbSecurity})
    connect(c, &QComboBox::activated, this, &TFormIPWLess::sairCampo);
  connect(ui->cbAccessMode, &QComboBox::currentIndexChanged, this, [this] {
    modoAcesso();
    sairCampo();
  });
  modoAcesso();
  habilitarEdicao(false);
}

TFormIPWLess::~TFormIPWLess() = default;

void TFormIPWLess::showEvent(QShowEvent* event) {
  traduzir();
  modoAcesso();
  if (parentWidget()) move(parentWidget()->window()->geometry().center() - rect().center());
  QDialog::showEvent(event);
}

void TFormIPWLess::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F12) {
    ui->gridIPs->setColumnHidden(kMascara, !ui->gridIPs->isColumnHidden(kMascara));
    return;
  }
  QDialog::keyPressEvent(event);
}

void TFormIPWLess::traduzir() {
  setWindowTitle(tk("IP Address"));
  ui->lbPorta->setText(tk("Port"));
  ui->btnProcurar->setText(tk("Search"));
  ui->btnAtualizarRede->setText(tk("Update info"));
  ui->gridIPs->horizontalHeaderItem(kPorta)->setText(tk("Port"));
  ui->btnOk->setText(tk("OK"));
  ui->btnCancel->setText(tk("Cancel"));
  ui->rbUpdateUsb->setText(tk("Update through USB"));
  ui->gridIPs->horizontalHeaderItem(kNumero)->setText(tk("#"));
}

void TFormIPWLess::modoAcesso() {
  const bool adhoc = ui->cbAccessMode->currentIndex() == kAdHoc;
  if (!adhoc) ui->cbChannel->setCurrentIndex(0);
  ui->cbChannel->setEnabled(adhoc);
}

void TFormIPWLess::habilitarEdicao(bool on) {
  for (QLineEdit* e :
       {ui->edIp1, ui->edIP2, ui->edIP3, ui->edIP4, ui->edMask1, ui->edMask2, ui->edMask3,
        ui->edMask4, ui->edGw1, ui->EdGw2, ui->edgw3, ui->edgw4, ui->edPorta})
    e->setEnabled(on);
  ui->btnAtualizarRede->setEnabled(on);
}

void TFormIPWLess::btnProcurarClick() {
  ui->gridIPs->setRowCount(0);
  const std::vector<std::string> enderecos = listenAddresses(listarIPs());
  if (!enderecos.empty()) {
    habilitarEdicao(false);
    if (UDPServer.ativar(enderecos, rede.listenPort)) {
      UDPServer.enviar(wifiSearchRequest(), q(rede.broadcastAddress), rede.boardPort);
      escutarRespostas(servicos_, this, rede.searchTime, {});
    }
  }
  if (ui->gridIPs->rowCount() == 0)
    servicos_.dialogs.plainMessage(tk("No printer was found!").toStdString());
  UDPServer.desativar();
}

void TFormIPWLess::ReadZephra(const QByteArray& dados, const QString& remetente) {
  const auto placa =
      readWifiAnswer(std::string_view(dados.constData(), static_cast<size_t>(dados.size())));
  if (!placa) return;
  // A board heard twice (or on two bindings) is listed once.
  for (int r = 0; r < ui->gridIPs->rowCount(); ++r)
    if (ui->gridIPs->item(r, kMac)->text() == q(placa->board.mac)) return;
  adicionarLinha(remetente, *placa);
}

void TFormIPWLess::adicionarLinha(const QString& ip, const WifiBoardAnswer& placa) {
  QTableWidget* g = ui->gridIPs;
  // The board's texts are single-byte; shown as Latin-1.
  const int linha =
      inserirPlaca(g, ip, placa.board,
                   {QString::number(placa.accessMode), QString::fromLatin1(placa.ssid),
                    QString::number(placa.channel), QString::number(placa.security),
                    QString::fromLatin1(placa.passPhrase)});
  if (linha == 0) {
    const QSignalBlocker bloqueio(g);
    selecionarLinha(0);
    habilitarEdicao(false);
  }
}

void TFormIPWLess::selecionarLinha(int linha) {
  QTableWidget* g = ui->gridIPs;
  if (linha < 0 || linha >= g->rowCount()) return;
  const QSignalBlocker modo(ui->cbAccessMode);
  dividirEndereco(g->item(linha, kIp)->text(), {ui->edIp1, ui->edIP2, ui->edIP3, ui->edIP4});
  dividirEndereco(g->item(linha, kMascara)->text(),
                  {ui->edMask1, ui->edMask2, ui->edMask3, ui->edMask4});
  dividirEndereco(g->item(linha, kGateway)->text(), {ui->edGw1, ui->EdGw2, ui->edgw3, ui->edgw4});
  ui->edPorta->setText(g->item(linha, kPorta)->text());
  ui->cbDhcp->setChecked(g->item(linha, kDhcp)->checkState() == Qt::Checked);
  ui->cbAccessMode->setCurrentIndex(g->item(linha, kModo)->text().toInt());
  ui->EditSSID->setText(g->item(linha, kSsid)->text());
  ui->cbChannel->setCurrentIndex(g->item(linha, kCanal)->text().toInt() - 1);
  ui->cbSecurity->setCurrentIndex(g->item(linha, kSeguranca)->text().toInt());
  ui->edPass->setText(g->item(linha, kSenha)->text());
  modoAcesso();
  habilitarEdicao(true);
}

void TFormIPWLess::sairCampo() {
  QTableWidget* g = ui->gridIPs;
  const int linha = g->currentRow();
  if (linha < 0) return;
  const QString valores[][2] = {
      {QString::number(kIp), juntarEndereco({ui->edIp1, ui->edIP2, ui->edIP3, ui->edIP4})},
      {QString::number(kPorta), ui->edPorta->text()},
      {QString::number(kMascara),
       juntarEndereco({ui->edMask1, ui->edMask2, ui->edMask3, ui->edMask4})},
      {QString::number(kGateway), juntarEndereco({ui->edGw1, ui->EdGw2, ui->edgw3, ui->edgw4})},
      {QString::number(kModo), QString::number(ui->cbAccessMode->currentIndex())},
      {QString::number(kSsid), ui->EditSSID->text()},
      {QString::number(kCanal), QString::number(ui->cbChannel->currentIndex() + 1)},
      {QString::number(kSeguranca), QString::number(ui->cbSecurity->currentIndex())},
      {QString::number(kSenha), ui->edPass->text()}};
  const Qt::CheckState dhcp = ui->cbDhcp->isChecked() ? Qt::Checked : Qt::Unchecked;
  bool mudou = g->item(linha, kDhcp)->checkState() != dhcp;
  for (const auto& [coluna, valor] : valores)
    mudou = mudou || g->item(linha, coluna.toInt())->text() != valor;
  if (!mudou) return;
  for (const auto& [coluna, valor] : valores) g->item(linha, coluna.toInt())->setText(valor);
  g->item(linha, kDhcp)->setCheckState(dhcp);
  g->item(linha, kStatus)->setText("1");
}

void TFormIPWLess::btnAtualizarRedeClick() {
  QTableWidget* g = ui->gridIPs;
  if (g->rowCount() == 0 || g->currentRow() < 0) return;
  if (!UDPServer.ativar(listenAddresses(listarIPs()), rede.listenPort)) return;
  int enviadas = 0;
  for (int r = 0; r < g->rowCount(); ++r) {
    const auto pedido = setRequestForRow(BoardModel::VT7300, linhaDaGrade(g, r));
    if (!pedido) continue;  // a row that does not convert is skipped
    UDPServer.enviar(*pedido, q(rede.broadcastAddress), rede.boardPort);
    ++enviadas;
  }
  if (enviadas > 0) escutarRespostas(servicos_, this, rede.setWaitTime, {});
  UDPServer.desativar();
  // The list shows the boards with their new settings.
  btnProcurarClick();
}

void TFormIPWLess::rbUpdateUsbClick() {
  WiFiUsb wifi;
  wifi.accessMode = ui->cbAccessMode->currentIndex();
  wifi.ssid = utf8ParaLatin1(ui->EditSSID->text().toStdString());
  wifi.channelIndex = ui->cbChannel->currentIndex();
  wifi.security = ui->cbSecurity->currentIndex();
  wifi.passPhrase = utf8ParaLatin1(ui->edPass->text().toStdString());
  gravarWiFiUsb(
      servicos_.driver, servicos_.dialogs,
      [this](const std::string& k) { return servicos_.traducao.traduzirChave(k); }, cursorEspera_,
      ligacao_, wifi);
}

std::array<std::string, 4> TFormIPWLess::endereco() const {
  if (ui->gridIPs->rowCount() == 0) return {};
  return {ui->edIp1->text().toStdString(), ui->edIP2->text().toStdString(),
          ui->edIP3->text().toStdString(), ui->edIP4->text().toStdString()};
}
