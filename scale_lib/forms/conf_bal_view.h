// The configuration dialog's two sides: the form's logic (TfrmConfBal) and a view that shows it
// (a Win32 dialog on Windows, a Qt dialog in a module of its own on Linux). Only the standard
// library appears here, since the Qt view is built apart from the library and meets it at this
// interface alone. Texts are UTF-8.
#pragma once

#include <string>
#include <vector>

namespace weighlib {

enum class ConfBalList { Modelo, Porta, BaudRate };

// What the logic asks of the view.
class ConfBalView {
 public:
  virtual void set_caption(const std::string& text) = 0;
  virtual void fill(ConfBalList list, const std::vector<std::string>& rows) = 0;
  virtual void select(ConfBalList list, int row) = 0;  // -1: no row
  virtual int selected(ConfBalList list) = 0;          // -1: no row
  // A modal error box owned by the dialog; returns its result (1 for OK).
  virtual int error_box(const std::string& text, const std::string& caption) = 0;
  // The dialog's window: the owner of the boxes shown while it is open.
  virtual void* window_handle() = 0;
  virtual void close_dialog() = 0;

 protected:
  ~ConfBalView() = default;
};

// The form's events, which the view forwards.
class ConfBalForm {
 public:
  virtual void FormShow(ConfBalView& view) = 0;
  virtual void BitBtn1Click(ConfBalView& view) = 0;  // Salvar
  virtual void BitBtn2Click(ConfBalView& view) = 0;  // Cancelar

 protected:
  ~ConfBalForm() = default;
};

// The entry of the Linux view module: shows the form modally over `owner` and returns 1 once it
// has closed, or 0 when the dialog cannot be created.
using ShowConfBalFn = int (*)(ConfBalForm* form, void* owner);
inline constexpr const char* kShowConfBalSymbol = "weighlib_show_conf_bal";
inline constexpr const char* kConfBalModule = "WeighLibConfBal";

}  // namespace weighlib
