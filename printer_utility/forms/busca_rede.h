// What the two discovery windows share: the network settings from the store, the listening wait
// with the wait window, and the dotted address fields.
#pragma once

#include <QString>
#include <chrono>
#include <functional>
#include <initializer_list>

#include "board_info.h"
#include "servicos.h"

class QLineEdit;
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
