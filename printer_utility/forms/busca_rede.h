// What the two discovery windows share: the network settings from the store, the listening wait
// with the wait window, the dotted address fields and the columns of their board lists.
#pragma once

#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>
#include <initializer_list>

#include "board_info.h"
#include "servicos.h"

class QLineEdit;
class QTableWidget;
class QWidget;

// The network settings of the discovery windows from the settings store (defaults otherwise).
printer_utility::network::NetworkSettings lerNetworkSettings(printer_utility::SettingsStore& store);

// Keeps the window's message loop running (answers arrive meanwhile) until `ms` passed or `pronto`
// holds, the wait window showing the time gone.
void escutarRespostas(printer_utility::Servicos& servicos, QWidget* pai,
                      std::chrono::milliseconds ms, const std::function<bool()>& pronto);

// "a.b.c.d" into four fields, and back.
void dividirEndereco(const QString& texto, std::initializer_list<QLineEdit*> campos);
QString juntarEndereco(std::initializer_list<const QLineEdit*> campos);

// The columns both board lists begin with; the Wi-Fi window's own follow kDhcp.
enum ColunaPlaca { kNumero, kIp, kPorta, kMac, kStatus, kMascara, kGateway, kDhcp, kColunasPlaca };

// Sets a board list up: the common headers followed by `extras`, whole rows selected one at a
// time, nothing edited in place, every column from kStatus on hidden, the sort mark on the MAC.
void prepararGrade(QTableWidget* grade, const QStringList& extras);

// Appends a found board: its number, the sender's address and the answer's values, then
// `extras` in the columns after kDhcp. Returns the new row.
int inserirPlaca(QTableWidget* grade, const QString& ip,
                 const printer_utility::network::BoardAnswer& placa, const QStringList& extras);

// A row's network values as the set request takes them.
printer_utility::network::BoardRow linhaDaGrade(const QTableWidget* grade, int linha);
