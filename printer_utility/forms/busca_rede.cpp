#include "busca_rede.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableWidget>
#include <QTimer>
#include <algorithm>

#include "text.h"
#include "unitAnimacao.h"

using namespace printer_utility;

network::NetworkSettings lerNetworkSettings(SettingsStore& store) {
  network::NetworkSettings s;
  if (auto v = store.lerValor("BroadcastAddress"); v && !v->asText().empty())
    s.broadcastAddress = v->asText();
  if (auto v = store.lerValor("BoardPort"); v && v->asInt() > 0 && v->asInt() < 65536)
    s.boardPort = static_cast<uint16_t>(v->asInt());
  if (auto v = store.lerValor("ListenPort"); v && v->asInt() > 0 && v->asInt() < 65536)
    s.listenPort = static_cast<uint16_t>(v->asInt());
  return s;
}

void escutarRespostas(Servicos& servicos, QWidget* pai, std::chrono::milliseconds ms,
                      const std::function<bool()>& pronto) {
  TFormAnimacao espera(servicos, pai);
  espera.Show();
  espera.Acompanhar(0);
  QElapsedTimer decorrido;
  decorrido.start();
  QEventLoop laco;
  QTimer passo;
  const qint64 total = std::max<qint64>(1, ms.count());
  QObject::connect(&passo, &QTimer::timeout, &laco, [&] {
    espera.Acompanhar(static_cast<int>(std::min<qint64>(100, decorrido.elapsed() * 100 / total)));
    if (decorrido.elapsed() >= ms.count() || (pronto && pronto())) laco.quit();
  });
  passo.start(20);
  laco.exec();
  espera.Fechar();
}

void dividirEndereco(const QString& texto, std::initializer_list<QLineEdit*> campos) {
  const auto partes = dividirPontos(texto.toStdString());
  std::size_t i = 0;
  for (QLineEdit* e : campos) e->setText(QString::fromStdString(partes[i++]));
}

QString juntarEndereco(std::initializer_list<const QLineEdit*> campos) {
  std::array<std::string, 4> partes;
  std::size_t i = 0;
  for (const QLineEdit* e : campos) partes[i++] = e->text().toStdString();
  return QString::fromStdString(juntarPontos(partes));
}

void prepararGrade(QTableWidget* g, const QStringList& extras) {
  g->setColumnCount(kColunasPlaca + static_cast<int>(extras.size()));
  g->setHorizontalHeaderLabels(
      QStringList{"nº", "IP", "Porta", "MAC", "Status", "Netmask", "Gateway", "DHCP"} + extras);
  g->setSelectionBehavior(QAbstractItemView::SelectRows);
  g->setSelectionMode(QAbstractItemView::SingleSelection);
  g->setEditTriggers(QAbstractItemView::NoEditTriggers);
  g->verticalHeader()->hide();
  for (int c = kStatus; c < g->columnCount(); ++c) g->setColumnHidden(c, true);
  g->horizontalHeader()->setSortIndicator(kMac, Qt::DescendingOrder);
  g->setColumnWidth(kNumero, 40);
  g->setColumnWidth(kMac, 150);
}

int inserirPlaca(QTableWidget* g, const QString& ip, const network::BoardAnswer& placa,
                 const QStringList& extras) {
  const int linha = g->rowCount();
  g->insertRow(linha);
  const QStringList valores = QStringList{QString::number(linha + 1),
                                          ip,
                                          QString::number(placa.port),
                                          QString::fromStdString(placa.mac),
                                          QString::number(placa.status),
                                          QString::fromStdString(placa.mask),
                                          QString::fromStdString(placa.gateway),
                                          QString()} +
                              extras;
  for (int c = 0; c < valores.size(); ++c) g->setItem(linha, c, new QTableWidgetItem(valores[c]));
  g->item(linha, kDhcp)->setCheckState(placa.dhcp ? Qt::Checked : Qt::Unchecked);
  return linha;
}

network::BoardRow linhaDaGrade(const QTableWidget* g, int r) {
  network::BoardRow linha;
  linha.ip = g->item(r, kIp)->text().toStdString();
  linha.mask = g->item(r, kMascara)->text().toStdString();
  linha.gateway = g->item(r, kGateway)->text().toStdString();
  linha.mac = g->item(r, kMac)->text().toStdString();
  linha.port = g->item(r, kPorta)->text().toStdString();
  linha.dhcp = g->item(r, kDhcp)->checkState() == Qt::Checked;
  return linha;
}
