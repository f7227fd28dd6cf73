// The discovery windows' UDP server: one socket per local address on the listening port, broadcast
// enabled, answers delivered on the window thread. Sends go through the sending binding: the one
// that heard the last answer, else the first.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUdpSocket>
#include <memory>
#include <string>
#include <vector>

class ServidorUdp : public QObject {
  Q_OBJECT

 public:
  explicit ServidorUdp(QObject* parent = nullptr);
  ~ServidorUdp() override;

  // Opens a binding per address ("0.0.0.0" for every local address); false when none opened.
  bool ativar(const std::vector<std::string>& enderecos, quint16 porta);
  void desativar();
  bool ativo() const { return envio_ != nullptr; }
  bool enviar(const std::string& dados, const QString& endereco, quint16 porta);

 signals:
  void recebido(const QByteArray& dados, const QString& remetente);

 private:
  void ler(QUdpSocket* socket);

  std::vector<std::unique_ptr<QUdpSocket>> sockets_;
  QUdpSocket* envio_ = nullptr;
  // The address of the binding that heard the last answer, kept across activations.
  QString ultimaResposta_;
};
