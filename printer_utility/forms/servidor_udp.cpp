#include "servidor_udp.h"

#include <QNetworkDatagram>

ServidorUdp::ServidorUdp(QObject* parent) : QObject(parent) {}

ServidorUdp::~ServidorUdp() { desativar(); }

bool ServidorUdp::ativar(const std::vector<std::string>& enderecos, quint16 porta) {
  desativar();
  for (const auto& e : enderecos) {
    const QHostAddress endereco = e == "0.0.0.0" ? QHostAddress(QHostAddress::AnyIPv4)
                                                 : QHostAddress(QString::fromStdString(e));
    auto socket = std::make_unique<QUdpSocket>();
    if (!socket->bind(endereco, porta, QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint))
      continue;
    QUdpSocket* s = socket.get();
    connect(s, &QUdpSocket::readyRead, this, [this, s] { ler(s); });
    if (!envio_ || endereco.toString() == ultimaResposta_) envio_ = s;
    sockets_.push_back(std::move(socket));
  }
  return envio_ != nullptr;
}

void ServidorUdp::desativar() {
  envio_ = nullptr;
  for (auto& s : sockets_) s->close();
  sockets_.clear();
}

bool ServidorUdp::enviar(const std::string& dados, const QString& endereco, quint16 porta) {
  if (!envio_) return false;
  const QByteArray bytes(dados.data(), static_cast<qsizetype>(dados.size()));
  return envio_->writeDatagram(bytes, QHostAddress(endereco), porta) == bytes.size();
}

void ServidorUdp::ler(QUdpSocket* socket) {
  while (socket->hasPendingDatagrams()) {
    const QNetworkDatagram d = socket->receiveDatagram();
    if (!envio_) continue;
    envio_ = socket;
    ultimaResposta_ = socket->localAddress().toString();
    emit recebido(d.data(), QHostAddress(d.senderAddress().toIPv4Address()).toString());
  }
}
