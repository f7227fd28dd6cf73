#include "unitIP.h"

#include <QHeaderView>
#include <QKeyEvent>

#include "busca_rede.h"
#include "ip_address.h"
#include "ui_unitIP.h"

using namespace printer_utility;
using namespace printer_utility::network;

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

TFormIP::TFormIP(Servicos& servicos, QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::WindowStaysOnTopHint),
      ui(std::make_unique<Ui::TFormIP>()),
      servicos_(servicos) {
  ui->setupUi(this);
  setModal(true);
  rede = lerNetworkSettings(servicos_.store);
  listarIPs = [] { return listarIPsLocais(); };

  prepararGrade(ui->gridIPs, {});

  connect(&UDPServer, &ServidorUdp::recebido, this, &TFormIP::UDPServerUDPRead);
  connect(ui->btnProcurar, &QPushButton::clicked, this, &TFormIP::btnProcurarClick);
  connect(ui->btnAtualizarRede, &QPushButton::clicked, this, &TFormIP::btnAtualizarRedeClick);
  connect(ui->btnOk, &QPushButton::clicked, this, &QDialog::accept);
  connect(ui->btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(ui->gridIPs, &QTableWidget::currentCellChanged, this,
          [this](int linha) { selecionarLinha(linha); });
  for (QLineEdit* e :
       {ui->edIp1, ui->edIP2, ui->edIP3, ui->edIP4, ui->edMask1, ui->edMask2, ui->edMask3,
        ui->edMask4, ui->edGw1, ui->EdGw2, ui->edgw3, ui->edgw4, ui->edPorta})
    connect(e, &QLineEdit::editingFinished, this, &TFormIP::sairCampo);
  connect(ui->cbDHCP, &QCheckBox::clicked, this, [this](bool on) {
    const int linha = ui->gridIPs->currentRow();
    if (linha >= 0)
      ui->gridIPs->item(linha, kDhcp)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
  });
  for (QRadioButton* r : {ui->rbSelvar, ui->rbZephra, ui->rbOrkan})
    connect(r, &QRadioButton::toggled, this,
            [this] { ui->cbDHCP->setEnabled(!ui->rbSelvar->isChecked()); });
  ui->cbDHCP->setEnabled(false);
  habilitarEdicao(false);
}

TFormIP::~TFormIP() = default;

void TFormIP::showEvent(QShowEvent* event) {
  traduzir();
  if (parentWidget()) move(parentWidget()->window()->geometry().center() - rect().center());
  QDialog::showEvent(event);
}

void TFormIP::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F12) {
    ui->gridIPs->setColumnHidden(kMascara, !ui->gridIPs->isColumnHidden(kMascara));
    return;
  }
  QDialog::keyPressEvent(event);
}

void TFormIP::traduzir() {
  setWindowTitle(tk("IP Address"));
  ui->lbPorta->setText(tk("Port"));
  ui->btnProcurar->setText(tk("Search"));
  ui->btnAtualizarRede->setText(tk("Update info"));
  ui->gridIPs->horizontalHeaderItem(kPorta)->setText(tk("Port"));
  ui->btnOk->setText(tk("OK"));
  ui->btnCancel->setText(tk("Cancel"));
  ui->gridIPs->horizontalHeaderItem(kNumero)->setText(tk("#"));
  ui->rgrModelo->setTitle(tk("Printer Model"));
  ui->Label_MASK->setText(tk("Mask"));
  ui->gbIps->setTitle(tk("Printer Info"));
}

BoardModel TFormIP::modelo() const {
  if (ui->rbZephra->isChecked()) return BoardModel::VT7300;
  if (ui->rbOrkan->isChecked()) return BoardModel::VT5600;
  return BoardModel::VT7100;
}

void TFormIP::habilitarEdicao(bool on) {
  for (QLineEdit* e :
       {ui->edIp1, ui->edIP2, ui->edIP3, ui->edIP4, ui->edMask1, ui->edMask2, ui->edMask3,
        ui->edMask4, ui->edGw1, ui->EdGw2, ui->edgw3, ui->edgw4, ui->edPorta})
    e->setEnabled(on);
  ui->btnAtualizarRede->setEnabled(on);
}

void TFormIP::btnProcurarClick() {
  ui->gridIPs->setRowCount(0);
  const std::vector<std::string> locais = listarIPs();
  const std::vector<std::string> enderecos = listenAddresses(locais);
  if (!enderecos.empty()) {
    habilitarEdicao(false);
    if (UDPServer.ativar(enderecos, rede.listenPort)) {
      UDPServer.enviar(searchRequest(modelo()), q(rede.broadcastAddress), rede.boardPort);
      escutarRespostas(servicos_, this, rede.searchTime, {});
    }
  }
  if (ui->gridIPs->rowCount() == 0)
    servicos_.dialogs.plainMessage(tk("No printer was found!").toStdString());
  UDPServer.desativar();
}

void TFormIP::UDPServerUDPRead(const QByteArray& dados, const QString& remetente) {
  const BoardDatagram d = readBoardDatagram(
      modelo(), std::string_view(dados.constData(), static_cast<size_t>(dados.size())),
      rede.prefixes);
  if (d.kind == BoardDatagram::Kind::Found) {
    adicionarLinha(remetente, d.board);
  } else if (d.kind == BoardDatagram::Kind::Confirmed) {
    std::vector<std::string> macs;
    for (int r = 0; r < ui->gridIPs->rowCount(); ++r)
      macs.push_back(ui->gridIPs->item(r, kMac)->text().toStdString());
    const int linha = rowToConfirm(macs, ui->gridIPs->currentRow(), d.confirmedMac);
    if (linha >= 0) {
      aguardando_.erase(ui->gridIPs->item(linha, kMac)->text());
      ui->gridIPs->setCurrentCell(linha, kIp);
      ui->gridIPs->item(linha, kStatus)->setText("0");
    }
  }
}

void TFormIP::adicionarLinha(const QString& ip, const BoardAnswer& placa) {
  QTableWidget* g = ui->gridIPs;
  const int linha = inserirPlaca(g, ip, placa, {});
  if (linha == 0) {
    const QSignalBlocker bloqueio(g);
    selecionarLinha(0);
    habilitarEdicao(false);
  }
}

void TFormIP::selecionarLinha(int linha) {
  QTableWidget* g = ui->gridIPs;
  if (linha < 0 || linha >= g->rowCount()) return;
  dividirEndereco(g->item(linha, kIp)->text(), {ui->edIp1, ui->edIP2, ui->edIP3, ui->edIP4});
  dividirEndereco(g->item(linha, kMascara)->text(),
                  {ui->edMask1, ui->edMask2, ui->edMask3, ui->edMask4});
  dividirEndereco(g->item(linha, kGateway)->text(), {ui->edGw1, ui->EdGw2, ui->edgw3, ui->edgw4});
  ui->edPorta->setText(g->item(linha, kPorta)->text());
  ui->cbDHCP->setChecked(g->item(linha, kDhcp)->checkState() == Qt::Checked);
  habilitarEdicao(true);
}

void TFormIP::sairCampo() {
  QTableWidget* g = ui->gridIPs;
  const int linha = g->currentRow();
  if (linha < 0) return;
  const QString ip = juntarEndereco({ui->edIp1, ui->edIP2, ui->edIP3, ui->edIP4});
  const QString mascara = juntarEndereco({ui->edMask1, ui->edMask2, ui->edMask3, ui->edMask4});
  const QString gateway = juntarEndereco({ui->edGw1, ui->EdGw2, ui->edgw3, ui->edgw4});
  const QString porta = ui->edPorta->text();
  if (ip == g->item(linha, kIp)->text() && porta == g->item(linha, kPorta)->text() &&
      mascara == g->item(linha, kMascara)->text() && gateway == g->item(linha, kGateway)->text())
    return;
  g->item(linha, kIp)->setText(ip);
  g->item(linha, kPorta)->setText(porta);
  g->item(linha, kMascara)->setText(mascara);
  g->item(linha, kGateway)->setText(gateway);
  g->item(linha, kStatus)->setText("1");
}

void TFormIP::btnAtualizarRedeClick() {
  QTableWidget* g = ui->gridIPs;
  if (g->rowCount() == 0 || g->currentRow() < 0) return;
  if (!UDPServer.ativar(listenAddresses(listarIPs()), rede.listenPort)) return;
  int enviadas = 0;
  aguardando_.clear();
  for (int r = 0; r < g->rowCount(); ++r) {
    const auto pedido = setRequestForRow(modelo(), linhaDaGrade(g, r));
    if (!pedido) continue;  // a row that does not convert is skipped
    UDPServer.enviar(*pedido, q(rede.broadcastAddress), rede.boardPort);
    ++enviadas;
    if (modelo() == BoardModel::VT7100) aguardando_.insert(g->item(r, kMac)->text());
  }
  if (enviadas > 0) {
    // "SETC" answers confirm rows meanwhile; once every board sent to has confirmed, nothing
    // more can come.
    const bool confirmam = modelo() == BoardModel::VT7100;
    escutarRespostas(servicos_, this, rede.setWaitTime,
                     [this, confirmam] { return confirmam && aguardando_.empty(); });
  }
  UDPServer.desativar();
}

bool TFormIP::vazio() const { return ui->gridIPs->rowCount() == 0; }

std::array<std::string, 4> TFormIP::endereco() const {
  if (vazio()) return {};
  return {ui->edIp1->text().toStdString(), ui->edIP2->text().toStdString(),
          ui->edIP3->text().toStdString(), ui->edIP4->text().toStdString()};
}

std::string TFormIP::porta() const {
  return vazio() ? std::string() : ui->edPorta->text().toStdString();
}
