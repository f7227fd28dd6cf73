// A host program as the shop's point-of-sale programs are: it loads a library by its file name
// with LoadLibrary, finds the exports by their undecorated names and calls them with the
// conventions hosts are written against (stdcall; C for ConsKredina). The Windows test leg runs
// it under Wine with the scale simulators on the other side of the COM ports.
//
//   win-host exports DLL LIST            every export named in LIST is found in DLL
//   win-host j74 PORT WEIGHT FOLDER      J74 reads WEIGHT from the scale on COM<PORT>
//   win-host weighlib PORT MODEL NET     WeighLib reads the net weight NET from a scale of
//                                        model MODEL on COM<PORT>
//   win-host weighlib-dialog PORT MODEL NET
//                                        the operator configures scale 0 as MODEL on COM<PORT>
//                                        in WeighLib's dialog, which WeighLib then reads
//
// Prints one "ok" or "FAIL" line per check; the exit status is 1 when any check failed.
#include <windows.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

int g_failures = 0;

void check(bool ok, const std::string& what) {
  std::printf("%s %s\n", ok ? "ok  " : "FAIL", what.c_str());
  std::fflush(stdout);
  if (!ok) ++g_failures;
}

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

bool file_exists(const std::string& path) {
  return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::string clipboard_text() {
  std::string text;
  if (!OpenClipboard(nullptr)) return "(clipboard not available)";
  if (HANDLE h = GetClipboardData(CF_TEXT)) {
    if (const auto* p = static_cast<const char*>(GlobalLock(h))) {
      text = p;
      GlobalUnlock(h);
    }
  }
  CloseClipboard();
  return text;
}

class Library {
 public:
  explicit Library(const char* name) : name_(name), h_(LoadLibraryA(name)) {
    check(h_ != nullptr, std::string("LoadLibrary(\"") + name + "\") (error " +
                             std::to_string(h_ ? 0 : GetLastError()) + ")");
  }
  ~Library() {
    if (h_) FreeLibrary(h_);
  }
  explicit operator bool() const { return h_ != nullptr; }
  void unload() {
    if (h_) FreeLibrary(h_);
    h_ = nullptr;
  }

  template <typename Fn>
  Fn get(const char* export_name) {
    auto* p = h_ ? GetProcAddress(h_, export_name) : nullptr;
    if (!p) check(false, name_ + ": GetProcAddress(\"" + export_name + "\")");
    return reinterpret_cast<Fn>(reinterpret_cast<void*>(p));
  }
  FARPROC raw(const char* export_name) const {
    return h_ ? GetProcAddress(h_, export_name) : nullptr;
  }

 private:
  std::string name_;
  HMODULE h_;
};

// Every name in an export list ("Name kind [bytes]" lines, "#" comments) is found by name.
int exports(const char* dll, const char* list) {
  Library lib(dll);
  if (!lib) return 1;
  std::istringstream in(read_file(list));
  std::string line;
  int count = 0;
  while (std::getline(in, line)) {
    line = line.substr(0, line.find('#'));
    std::istringstream words(line);
    std::string name;
    if (!(words >> name)) continue;
    ++count;
    check(lib.raw(name.c_str()) != nullptr, std::string(dll) + ": " + name + " found by name");
  }
  check(count > 0, std::string(list) + " lists exports");
  return g_failures ? 1 : 0;
}

using AbrePortaFn = int(WINAPI*)(int, int, int, int);
using FechaPortaFn = int(WINAPI*)();
using PegaPesoFn = int(WINAPI*)(int, char*, const char*);
using PegaPesoJ74BFn = int(WINAPI*)(int, int, char*, const char*);
using VersaoDLLFn = void(WINAPI*)(char*);

int j74(int port, const std::string& weight, const std::string& folder) {
  Library lib("J74.dll");
  auto abre_porta = lib.get<AbrePortaFn>("AbrePorta");
  auto fecha_porta = lib.get<FechaPortaFn>("FechaPorta");
  auto fecha_porta_j74 = lib.get<FechaPortaFn>("FechaPortaJ74");
  auto pega_peso = lib.get<PegaPesoFn>("PegaPeso");
  auto pega_peso_j74b = lib.get<PegaPesoJ74BFn>("PegaPesoJ74B");
  auto versao_dll = lib.get<VersaoDLLFn>("VersaoDLL");
  if (g_failures) return 1;

  char versao[5] = "xxxx";
  versao_dll(versao);
  check(std::strcmp(versao, "1.17") == 0, std::string("VersaoDLL: \"") + versao + "\"");

  check(fecha_porta() == 0, "FechaPorta before any AbrePorta: 0");
  // COMn at 9600 baud, 8 data bits, no parity.
  check(abre_porta(port, 2, 1, 0) == 1, "AbrePorta(" + std::to_string(port) + ", 2, 1, 0): 1");

  char peso[6] = "";
  check(pega_peso(0, peso, folder.c_str()) == 1, "PegaPeso(0, ..., folder): 1");
  check(weight == peso, std::string("PegaPeso weight: \"") + peso + "\"");
  const std::string dir = folder.empty() || folder.back() == '\\' ? folder : folder + "\\";
  check(read_file(dir + "PESO.TXT") == weight + "\r\n", "PESO.TXT holds the weight line");
  check(file_exists(dir + "OK.TXT") && read_file(dir + "OK.TXT").empty(), "OK.TXT exists, empty");

  check(pega_peso(1, peso, "") == 1, "PegaPeso(1, ...): 1");
  check(clipboard_text() == weight + "\r\n", "clipboard: \"" + clipboard_text() + "\"");

  char retorno[15] = "";
  check(pega_peso_j74b(0, 0, retorno, folder.c_str()) == 1 && weight == retorno,
        std::string("PegaPesoJ74B(0, 0, ...): \"") + retorno + "\"");

  check(fecha_porta_j74() == 1, "FechaPortaJ74 with the port open: 1");
  check(fecha_porta() == 0, "FechaPorta with the port closed: 0");

  const std::string log = read_file("LogJ74.Log");
  check(log.find(" - Sucesso\r\n") != std::string::npos, "LogJ74.Log records the exchanges");
  return g_failures ? 1 : 0;
}

DWORD WINAPI unload_library(void* lib) {
  static_cast<Library*>(lib)->unload();
  return 0;
}

using WLBool = unsigned char;
using ObtemNomeBalancaFn = void(WINAPI*)(unsigned, char*);
using GetScaleRecordCountFn = int(WINAPI*)();
using ObtemMsgErroFn = void(WINAPI*)(char*);
using ExibeMsgErroFn = int(WINAPI*)(HWND);
using SalvaParametrosBalancaFn = WLBool(WINAPI*)(int, int, int, int);
using ObtemParametrosBalancaFn = WLBool(WINAPI*)(int, int*, int*, int*);
using PortaJaExisteFn = WLBool(WINAPI*)(int, int);
using ScaleFn = WLBool(WINAPI*)(int);
using ObtemInformacaoFn = double(WINAPI*)(int, unsigned);
using AttachScaleFn = int(WINAPI*)(HANDLE*, int, int, unsigned char, unsigned char, unsigned char);
using DettachScaleFn = int(WINAPI*)(HANDLE*);
using ReadScaleFn = int(WINAPI*)(HANDLE*, unsigned, char*, char*, char*, char*);

int weighlib(int port, int model, double net) {
  Library lib("WeighLib.dll");
  auto nome = lib.get<ObtemNomeBalancaFn>("ObtemNomeBalanca");
  auto count = lib.get<GetScaleRecordCountFn>("GetScaleRecordCount");
  auto msg = lib.get<ObtemMsgErroFn>("ObtemMsgErro");
  auto exibe = lib.get<ExibeMsgErroFn>("ExibeMsgErro");
  auto salva = lib.get<SalvaParametrosBalancaFn>("SalvaParametrosBalanca");
  auto obtem = lib.get<ObtemParametrosBalancaFn>("ObtemParametrosBalanca");
  auto porta_ja_existe = lib.get<PortaJaExisteFn>("PortaJaExiste");
  auto inicializa = lib.get<ScaleFn>("InicializaLeitura");
  auto finaliza = lib.get<ScaleFn>("FinalizaLeitura");
  auto informacao = lib.get<ObtemInformacaoFn>("ObtemInformacao");
  auto attach = lib.get<AttachScaleFn>("AttachScale");
  auto dettach = lib.get<DettachScaleFn>("DettachScale");
  auto read_scale = lib.get<ReadScaleFn>("ReadScale");
  if (g_failures) return 1;
  auto last_message = [&] {
    char text[256] = "";
    msg(text);
    return std::string(text);
  };

  char name[41] = "x";
  check(count() == 13, "GetScaleRecordCount: 13");
  nome(2, name);
  check(std::strcmp(name, "Toledo - 9091") == 0, std::string("ObtemNomeBalanca(2): ") + name);
  nome(13, name);
  check(name[0] == '\0', "ObtemNomeBalanca(13): empty");

  // Texts cross the boundary in code page 1252.
  check(inicializa(8) == 0 && last_message() ==
                                  "O n\xfamero da balan\xe7"
                                  "a deve estar entre 0 e 7.",
        "InicializaLeitura(8) refused with the scale-number message");

  char line[32];
  std::snprintf(line, sizeof line, "%02d%d%05d\r\n", model, port, 9600);
  const WLBool saved = salva(0, model, port, 9600);
  const std::string settings = read_file("Sclpars0.sys");
  check(saved == 1 && settings == line, "SalvaParametrosBalanca writes Sclpars0.sys: " + settings);
  int m = -1, p = -1, b = -1;
  check(obtem(0, &m, &p, &b) == 1 && m == model && p == port && b == 9600,
        "ObtemParametrosBalanca reads them back");
  check(porta_ja_existe(port, 1) == 1 && porta_ja_existe(port, 0) == 0,
        "PortaJaExiste sees the port of scale 0");

  // A message box must never wait for a user here: with no display it fails at once.
  exibe(nullptr);
  check(last_message() == "Opera\xe7\xe3o realizada com sucesso.",
        "ExibeMsgErro after a success returns and keeps the success text");

  // The low-level exports on a port the host holds.
  const bool seven_even = model == 0 || model == 2 || model == 3;
  HANDLE h = nullptr;
  const int attached =
      attach(&h, port, 9600, seven_even ? 7 : 8, seven_even ? 2 : 0, seven_even ? 2 : 0);
  check(attached == 0, "AttachScale: " + std::to_string(attached));
  int result = 0;
  char gross[9] = "", tare[9] = "", net_text[9] = "", unit[3] = "";
  for (int i = 0; i < 10 && result != 2; ++i)
    result = read_scale(&h, static_cast<unsigned>(model), gross, tare, net_text, unit);
  check(result == 2 && net_text[0] != '\0',
        "ReadScale: " + std::to_string(result) + " net \"" + net_text + "\"");
  check(dettach(&h) != 0, "DettachScale closes the port");
  check(dettach(&h) == 0, "DettachScale again: nothing to close");

  const WLBool started = inicializa(0);
  check(started == 1, "InicializaLeitura(0): 1 " + last_message());
  double status = -1;
  for (int i = 0; i < 50 && status != 2; ++i) {
    status = informacao(0, 0);
    if (status != 2) Sleep(100);
  }
  const double got = informacao(0, 3);
  check(status == 2, "status " + std::to_string(status) + ": stable");
  check(std::fabs(got - net) < 1e-6, "net weight " + std::to_string(got));
  check(informacao(0, 9) == -99999.0, "field 9: no value");
  check(finaliza(0) == 1, "FinalizaLeitura(0): 1");
  check(informacao(0, 0) == -99999.0 && last_message() ==
                                            "Balan\xe7"
                                            "a n\xe3o foi inicializada.",
        "ObtemInformacao after FinalizaLeitura: not started");

  // The reading thread may still be ending: unloading now must neither wait for ever nor pull
  // the code from under it.
  HANDLE unloader = CreateThread(nullptr, 0, unload_library, &lib, 0, nullptr);
  check(unloader && WaitForSingleObject(unloader, 20000) == WAIT_OBJECT_0,
        "FreeLibrary right after FinalizaLeitura returns (it hangs when it waits for the thread)");
  if (unloader) CloseHandle(unloader);
  return g_failures ? 1 : 0;
}

using ConfiguraBalancaFn = WLBool(WINAPI*)(int, HWND);

std::string narrow(const std::wstring& w) {
  std::string s;
  for (wchar_t c : w) s += c < 128 ? static_cast<char>(c) : '?';
  return s;
}

std::wstring combo_row(HWND box, LRESULT row) {
  wchar_t text[256] = L"";
  if (row >= 0 && SendMessageW(box, CB_GETLBTEXTLEN, row, 0) < 256)
    SendMessageW(box, CB_GETLBTEXT, row, reinterpret_cast<LPARAM>(text));
  return text;
}

struct DialogCheck {
  HWND host;
  void** form;  // _frmConfBal
  int port, model;
};

// Plays the operator from a second thread, as a test tool would: finds the dialog, checks what
// it shows, picks the model and the port and presses Salvar with the dialog's own message.
DWORD WINAPI operate_dialog(void* arg) {
  const auto& c = *static_cast<DialogCheck*>(arg);
  const std::wstring caption = L"Configura\u00e7\u00e3o da balan\u00e7a 0";
  HWND dialog = nullptr;
  for (int i = 0; i < 600 && !dialog; ++i) {
    dialog = FindWindowW(L"#32770", caption.c_str());
    if (!dialog) Sleep(50);
  }
  check(dialog != nullptr,
        "the dialog \"Configura\xe7\xe3o da balan\xe7"
        "a 0\" is shown");
  if (!dialog) return 1;
  check(GetWindow(dialog, GW_OWNER) == c.host, "the dialog belongs to the host's window");
  check(c.form && *c.form != nullptr, "_frmConfBal points to the form while it is shown");
  LOGFONTW font{};
  const auto hfont = reinterpret_cast<HFONT>(SendMessageW(dialog, WM_GETFONT, 0, 0));
  const bool got_font = hfont && GetObjectW(hfont, sizeof font, &font);
  check(got_font && std::wstring(font.lfFaceName) == L"MS Sans Serif",
        "dialog font " + narrow(font.lfFaceName));
  RECT client{};
  GetClientRect(dialog, &client);
  std::printf("info client area %ld x %ld pixels\n", client.right, client.bottom);

  std::vector<HWND> boxes;
  for (HWND w = GetWindow(dialog, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT)) {
    wchar_t cls[32] = L"";
    GetClassNameW(w, cls, 32);
    if (std::wstring(cls) == L"ComboBox") boxes.push_back(w);
  }
  check(boxes.size() == 3, "three lists: " + std::to_string(boxes.size()));
  if (boxes.size() == 3) {
    const LRESULT counts[] = {SendMessageW(boxes[0], CB_GETCOUNT, 0, 0),
                              SendMessageW(boxes[1], CB_GETCOUNT, 0, 0),
                              SendMessageW(boxes[2], CB_GETCOUNT, 0, 0)};
    check(counts[0] == 13 && counts[1] == 8 && counts[2] == 6,
          "13 models, 8 ports, 6 baud rates: " + std::to_string(counts[0]) + " " +
              std::to_string(counts[1]) + " " + std::to_string(counts[2]));
    check(combo_row(boxes[0], 4) == L"Kordel - VKR Protoc.Demanda ou TX4500" &&
              combo_row(boxes[1], 7) == L"COM8" && combo_row(boxes[2], 5) == L"38400",
          "list rows");
    auto current = [](HWND box) { return combo_row(box, SendMessageW(box, CB_GETCURSEL, 0, 0)); };
    check(current(boxes[0]) == L"Kordel - VKR Protoc.Continuo" && current(boxes[1]) == L"COM2" &&
              current(boxes[2]) == L"9600",
          "an unconfigured scale shows the first model, COM2, 9600: " + narrow(current(boxes[1])));
    SendMessageW(boxes[0], CB_SETCURSEL, static_cast<WPARAM>(c.model), 0);
    SendMessageW(boxes[1], CB_SETCURSEL, static_cast<WPARAM>(c.port - 1), 0);
  }
  SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  return 0;
}

int weighlib_dialog(int port, int model, double net) {
  Library lib("WeighLib.dll");
  auto configura = lib.get<ConfiguraBalancaFn>("ConfiguraBalanca");
  auto inicializa = lib.get<ScaleFn>("InicializaLeitura");
  auto finaliza = lib.get<ScaleFn>("FinalizaLeitura");
  auto informacao = lib.get<ObtemInformacaoFn>("ObtemInformacao");
  auto form = reinterpret_cast<void**>(lib.raw("_frmConfBal"));
  if (g_failures) return 1;

  HWND host = CreateWindowExW(0, L"STATIC", L"win-host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                              400, 300, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  check(host != nullptr, "the host's window");
  DialogCheck dc{host, form, port, model};
  HANDLE op = CreateThread(nullptr, 0, operate_dialog, &dc, 0, nullptr);
  const WLBool shown = configura(0, host);
  check(shown == 1, "ConfiguraBalanca(0, host): " + std::to_string(shown));
  WaitForSingleObject(op, 60000);
  CloseHandle(op);
  check(form && *form == nullptr, "_frmConfBal is null once the dialog is closed");
  char line[32];
  std::snprintf(line, sizeof line, "%02d%d%05d\r\n", model, port, 9600);
  check(read_file("Sclpars0.sys") == line,
        "Salvar wrote Sclpars0.sys: " + read_file("Sclpars0.sys"));

  check(inicializa(0) == 1, "InicializaLeitura(0) with the dialog's settings");
  double status = -1;
  for (int i = 0; i < 50 && status != 2; ++i) {
    status = informacao(0, 0);
    if (status != 2) Sleep(100);
  }
  check(status == 2 && std::fabs(informacao(0, 3) - net) < 1e-6,
        "the configured scale reads " + std::to_string(informacao(0, 3)));
  finaliza(0);
  DestroyWindow(host);
  return g_failures ? 1 : 0;
}

int usage() {
  std::fprintf(stderr,
               "usage: win-host exports DLL LIST\n"
               "       win-host j74 PORT WEIGHT FOLDER\n"
               "       win-host weighlib PORT MODEL NET\n"
               "       win-host weighlib-dialog PORT MODEL NET\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  // No error dialogs from the system: a missing DLL must be a failed check, not a box.
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
  if (argc < 2) return usage();
  const std::string cmd = argv[1];
  if (cmd == "exports" && argc == 4) return exports(argv[2], argv[3]);
  if (cmd == "j74" && argc == 5) return j74(std::atoi(argv[2]), argv[3], argv[4]);
  if (cmd == "weighlib" && argc == 5)
    return weighlib(std::atoi(argv[2]), std::atoi(argv[3]), std::atof(argv[4]));
  if (cmd == "weighlib-dialog" && argc == 5)
    return weighlib_dialog(std::atoi(argv[2]), std::atoi(argv[3]), std::atof(argv[4]));
  return usage();
}
