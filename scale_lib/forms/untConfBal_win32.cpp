// The dialog on Windows: a modal Win32 dialog built from a template in memory, owned by the host's
// window. Only user32 and gdi32, which every Windows process has: hosts load WeighLib.dll alone.
#include <windows.h>

#include <string>
#include <vector>

#include "forms/untConfBal.h"
#include "platform/cp1252.h"
#include "platform/message_box.h"

namespace weighlib {

namespace {

// The form is laid out in pixels at 96 dpi with "MS Sans Serif" 8 pt, whose dialog base units are
// 6 by 13 pixels: a dialog unit is 6/4 pixels across and 13/8 down.
constexpr short dlu_x(int px) { return static_cast<short>((px * 4 + (px < 0 ? -3 : 3)) / 6); }
constexpr short dlu_y(int px) { return static_cast<short>((px * 16 + 13) / 26); }

constexpr WORD kButton = 0x0080, kStatic = 0x0082, kComboBox = 0x0085;
constexpr int kLabel1 = 1001, kLabel2 = 1002, kLabel3 = 1003;
constexpr int kCmbModelo = 101, kCmbPorta = 102, kCmbBaudRate = 103;

struct Control {
  WORD cls;
  int id;
  DWORD style;
  int x, y, cx, cy;  // pixels
  const wchar_t* text;
};

constexpr DWORD kList = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;
constexpr int kDropDown = 260;  // the open list's height, in pixels

// Template order is tab order: the three lists, then the two buttons.
const Control kControls[] = {
    {kStatic, kLabel1, SS_LEFT, 4, 4, 276, 13, L"Modelo do indicador/balanca:"},
    {kComboBox, kCmbModelo, kList, 4, 20, 276, kDropDown, L""},
    {kStatic, 1011, SS_ETCHEDHORZ, -4, 44, 284, 2, L""},
    {kStatic, kLabel2, SS_LEFT, 4, 50, 276, 13, L"Porta Serial:"},
    {kComboBox, kCmbPorta, kList, 4, 66, 276, kDropDown, L""},
    {kStatic, 1012, SS_ETCHEDHORZ, -4, 89, 284, 2, L""},
    {kStatic, kLabel3, SS_LEFT, 4, 96, 276, 13, L"Baud Rate:"},
    {kComboBox, kCmbBaudRate, kList, 4, 112, 276, kDropDown, L""},
    {kStatic, 1013, SS_ETCHEDHORZ, -4, 137, 284, 2, L""},
    {kButton, IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 65, 148, 75, 25, L"&Salvar"},
    {kButton, IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 145, 148, 75, 25, L"&Cancelar"},
};

class Template {
 public:
  void word(WORD w) { data_.push_back(w); }
  void dword(DWORD d) {
    word(LOWORD(d));
    word(HIWORD(d));
  }
  void text(const wchar_t* s) {
    do word(static_cast<WORD>(*s));
    while (*s++);
  }
  void align() {
    if (data_.size() % 2) word(0);
  }
  const DLGTEMPLATE* get() const { return reinterpret_cast<const DLGTEMPLATE*>(data_.data()); }

 private:
  std::vector<WORD> data_;
};

Template build_template() {
  Template t;
  t.dword(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_CENTER);
  t.dword(0);  // extended style
  t.word(static_cast<WORD>(std::size(kControls)));
  t.word(0);
  t.word(0);
  t.word(static_cast<WORD>(dlu_x(283)));
  t.word(static_cast<WORD>(dlu_y(178)));
  t.word(0);  // no menu
  t.word(0);  // the dialog class
  t.text(L"");
  t.word(8);
  t.text(L"MS Sans Serif");
  for (const auto& c : kControls) {
    t.align();
    t.dword(WS_CHILD | WS_VISIBLE | c.style);
    t.dword(0);
    t.word(static_cast<WORD>(dlu_x(c.x)));
    t.word(static_cast<WORD>(dlu_y(c.y)));
    t.word(static_cast<WORD>(dlu_x(c.cx)));
    t.word(static_cast<WORD>(dlu_y(c.cy)));
    t.word(static_cast<WORD>(c.id));
    t.word(0xFFFF);
    t.word(c.cls);
    t.text(c.text);
    t.word(0);  // no creation data
  }
  return t;
}

std::wstring wide(const std::string& utf8) {
  const int n =
      MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring w(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), w.data(), n);
  return w;
}

int list_id(ConfBalList list) {
  switch (list) {
    case ConfBalList::Modelo:
      return kCmbModelo;
    case ConfBalList::Porta:
      return kCmbPorta;
    case ConfBalList::BaudRate:
      break;
  }
  return kCmbBaudRate;
}

class Win32View final : public ConfBalView {
 public:
  explicit Win32View(ConfBalForm& form) : form(form) {}
  ~Win32View() {
    if (bold_) DeleteObject(bold_);
  }

  void set_caption(const std::string& text) override { SetWindowTextW(hwnd, wide(text).c_str()); }
  void fill(ConfBalList list, const std::vector<std::string>& rows) override {
    const HWND box = GetDlgItem(hwnd, list_id(list));
    SendMessageW(box, CB_RESETCONTENT, 0, 0);
    for (const auto& row : rows)
      SendMessageW(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(wide(row).c_str()));
  }
  void select(ConfBalList list, int row) override {
    SendDlgItemMessageW(hwnd, list_id(list), CB_SETCURSEL, static_cast<WPARAM>(row), 0);
  }
  int selected(ConfBalList list) override {
    const LRESULT row = SendDlgItemMessageW(hwnd, list_id(list), CB_GETCURSEL, 0, 0);
    return row == CB_ERR ? -1 : static_cast<int>(row);
  }
  int error_box(const std::string& text, const std::string& caption) override {
    return platform::show_message_box(hwnd, platform::utf8_to_cp1252(text),
                                      platform::utf8_to_cp1252(caption),
                                      platform::MessageIcon::Error);
  }
  void* window_handle() override { return hwnd; }
  void close_dialog() override { EndDialog(hwnd, 1); }

  // The labels are bold in the dialog's own font.
  void embolden_labels() {
    LOGFONTW font{};
    const auto dialog_font = reinterpret_cast<HFONT>(SendMessageW(hwnd, WM_GETFONT, 0, 0));
    if (!dialog_font || !GetObjectW(dialog_font, sizeof font, &font)) return;
    font.lfWeight = FW_BOLD;
    bold_ = CreateFontIndirectW(&font);
    if (!bold_) return;
    for (int id : {kLabel1, kLabel2, kLabel3})
      SendDlgItemMessageW(hwnd, id, WM_SETFONT, reinterpret_cast<WPARAM>(bold_), FALSE);
  }

  ConfBalForm& form;
  HWND hwnd = nullptr;

 private:
  HFONT bold_ = nullptr;
};

INT_PTR CALLBACK dialog_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  auto* view = reinterpret_cast<Win32View*>(GetWindowLongPtrW(hwnd, DWLP_USER));
  switch (message) {
    case WM_INITDIALOG:
      view = reinterpret_cast<Win32View*>(lparam);
      SetWindowLongPtrW(hwnd, DWLP_USER, lparam);
      view->hwnd = hwnd;
      view->embolden_labels();
      view->form.FormShow(*view);
      return TRUE;
    case WM_COMMAND:
      if (!view) return FALSE;
      // Enter and the Salvar button give IDOK; Esc, the close icon and Cancelar give IDCANCEL.
      if (LOWORD(wparam) == IDOK) {
        view->form.BitBtn1Click(*view);
        return TRUE;
      }
      if (LOWORD(wparam) == IDCANCEL) {
        view->form.BitBtn2Click(*view);
        return TRUE;
      }
      return FALSE;
    default:
      return FALSE;
  }
}

HINSTANCE this_module() {
  HMODULE self = nullptr;
  GetModuleHandleExW(
      GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
      reinterpret_cast<LPCWSTR>(&dialog_proc), &self);
  return self;
}

}  // namespace

bool show_conf_bal(ConfBalForm& form, void* owner) {
  const Template t = build_template();
  Win32View view(form);
  // A handle that names no window (a host's stale value) leaves the dialog without an owner
  // rather than without a dialog.
  const HWND parent =
      owner && IsWindow(static_cast<HWND>(owner)) ? static_cast<HWND>(owner) : nullptr;
  return DialogBoxIndirectParamW(this_module(), t.get(), parent, dialog_proc,
                                 reinterpret_cast<LPARAM>(&view)) == 1;
}

}  // namespace weighlib
