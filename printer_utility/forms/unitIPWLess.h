// TFormIPWLess: finds the Wi-Fi boards (with their Wi-Fi settings), lets the user edit and send
// their network settings, and writes the Wi-Fi settings into a printer through USB. OK hands the
// chosen address to the configuration page.
#pragma once

#include <QDialog>
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "board_info.h"
#include "ligacao.h"
#include "servicos.h"
#include "servidor_udp.h"
#include "wifi_board.h"

QT_BEGIN_NAMESPACE
namespace Ui {
class TFormIPWLess;
}
QT_END_NAMESPACE

class TFormIPWLess : public QDialog {
  Q_OBJECT

 public:
  TFormIPWLess(printer_utility::Servicos& servicos, printer_utility::Ligacao& ligacao,
               std::function<void(bool)> cursorEspera, QWidget* parent = nullptr);
  ~TFormIPWLess() override;

  // Where the searches go and how long they listen; tests narrow them to loopback.
  printer_utility::network::NetworkSettings rede;
  std::function<std::vector<std::string>()> listarIPs;

  void traduzir();
  void btnProcurarClick();
  void btnAtualizarRedeClick();
  void rbUpdateUsbClick();
  // What OK hands to the configuration page: empty texts when nothing was found.
  std::array<std::string, 4> endereco() const;

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void ReadZephra(const QByteArray& dados, const QString& remetente);
  void adicionarLinha(const QString& ip, const printer_utility::network::WifiBoardAnswer& placa);
  void selecionarLinha(int linha);
  void sairCampo();
  void modoAcesso();
  void habilitarEdicao(bool on);
  QString tk(const std::string& key) const { return servicos_.traduzir(key); }

  std::unique_ptr<Ui::TFormIPWLess> ui;
  printer_utility::Servicos& servicos_;
  printer_utility::Ligacao& ligacao_;
  std::function<void(bool)> cursorEspera_;
  ServidorUdp UDPServer;
};
