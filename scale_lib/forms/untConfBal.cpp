#include "forms/untConfBal.h"

#include <string>

#include "configuration.h"
#include "library.h"
#include "platform/cp1252.h"
#include "platform/message_box.h"

namespace weighlib {

namespace {

// An unconfigured scale is shown as the first model on COM2 at 9600 baud.
constexpr ScaleSettings kDefaults{0, 2, 9600};

int baud_row(int baud) {
  const std::string text = std::to_string(baud);
  for (size_t i = 0; i < kBaudRates.size(); ++i)
    if (kBaudRates[i] == text) return static_cast<int>(i);
  return -1;
}

}  // namespace

void TfrmConfBal::FormShow(ConfBalView& view) {
  std::vector<std::string> models;
  for (int i = 0; i < kModelCount; ++i) models.emplace_back(model_name(static_cast<unsigned>(i)));
  view.fill(ConfBalList::Modelo, models);
  std::vector<std::string> ports;
  for (int i = 1; i <= kPortRows; ++i) ports.push_back("COM" + std::to_string(i));
  view.fill(ConfBalList::Porta, ports);
  view.fill(ConfBalList::BaudRate, kBaudRates);

  const ScaleSettings s = load_scale_settings(scale_number).value_or(kDefaults);
  model = s.model;
  port = s.port;
  baud = s.baud;
  view.select(ConfBalList::Modelo, model >= 0 && model < kModelCount ? model : -1);
  view.select(ConfBalList::Porta, port >= 1 && port <= kPortRows ? port - 1 : -1);
  view.select(ConfBalList::BaudRate, baud_row(baud));
  view.set_caption("Configuração da balança " + std::to_string(scale_number));
}

void TfrmConfBal::BitBtn1Click(ConfBalView& view) {
  // A list without a selected row (a stored value it does not hold, such as a baud rate of
  // 14400) keeps the value the scale had, rather than saving nothing or a wrong number.
  const int model_row = view.selected(ConfBalList::Modelo);
  const int port_row = view.selected(ConfBalList::Porta);
  const int rate_row = view.selected(ConfBalList::BaudRate);
  const ScaleSettings chosen{
      model_row >= 0 ? model_row : model,
      port_row >= 0 ? port_row + 1 : port,
      rate_row >= 0 && rate_row < static_cast<int>(kBaudRates.size())
          ? std::stoi(kBaudRates[static_cast<size_t>(rate_row)])
          : baud,
  };
  if (save_scale_settings(scale_number, chosen)) {
    view.close_dialog();
    return;
  }
  // ExibeMsgErro with the dialog as owner; the operator may pick another port.
  view.error_box(platform::cp1252_to_utf8(message_to_show(view.window_handle())), "Erro");
}

void TfrmConfBal::BitBtn2Click(ConfBalView& view) { view.close_dialog(); }

bool configura_balanca(int scale, void* owner, void** form_variable, const ShowConfBal& show) {
  bool shown = false;
  {
    TfrmConfBal form(scale);
    struct Pointing {
      void** variable;
      ~Pointing() { *variable = nullptr; }
    } pointing{form_variable};
    *form_variable = &form;
    shown = show(form, owner);
  }
  // Boxes of the dialog made it the library's main window; it is gone now.
  set_owner_window(owner);
  if (!shown) {
    platform::show_message_box(owner, platform::utf8_to_cp1252(msg::kFormCreationBox), "Erro",
                               platform::MessageIcon::Error);
    set_message(msg::kFormCreation);
  }
  return shown;
}

}  // namespace weighlib
