// untConfBal: the scale configuration dialog's logic. The form lists the models, ports and baud
// rates, preselects the scale's settings and saves the operator's choice through the settings
// store, refusing a port another scale uses while the dialog stays open.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "forms/conf_bal_view.h"

namespace weighlib {

// The baud list's rows.
inline const std::vector<std::string> kBaudRates = {"1200", "2400",  "4800",
                                                    "9600", "19200", "38400"};
inline constexpr int kPortRows = 8;  // COM1 to COM8

class TfrmConfBal final : public ConfBalForm {
 public:
  explicit TfrmConfBal(int scale) : scale_number(scale) {}

  void FormShow(ConfBalView& view) override;
  void BitBtn1Click(ConfBalView& view) override;
  void BitBtn2Click(ConfBalView& view) override;

  // The settings the dialog showed (the defaults for an unconfigured scale) and the scale it edits.
  int model = 0;
  int port = 0;
  int baud = 0;
  const int scale_number;
};

// Shows a form modally over the owner window: true once it has closed, false when the dialog
// could not be created.
using ShowConfBal = std::function<bool(ConfBalForm& form, void* owner)>;

// ConfiguraBalanca after its checks: the form lives while `show` runs, and *form_variable points to
// it meanwhile. A dialog that cannot be created is reported with the error box and the last
// message. True when the dialog was shown.
bool configura_balanca(int scale, void* owner, void** form_variable, const ShowConfBal& show);

// The dialog of this system: Win32 on Windows, the Qt module beside the library elsewhere.
bool show_conf_bal(ConfBalForm& form, void* owner);

}  // namespace weighlib
