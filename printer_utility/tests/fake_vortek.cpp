// A recording stand-in for VortekPrinters: the same exports, each call logged with its arguments
// ("IniciaPorta(USB)"), results and reply data scripted per export by the test. Unscripted calls
// answer 1 with no data.
#define VORTEK_BUILDING
#include <VortekPrinters.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <string>

namespace {

struct Answer {
  int result;
  std::string data;
};

std::mutex g_mutex;
std::string g_log;
std::map<std::string, std::deque<Answer>> g_script;

Answer next(const std::string& name) {
  auto& queue = g_script[name];
  if (queue.empty()) {
    // For trying the window by hand: FAKE_VORTEK_GetProductCode="VT-7300 LX" and the like.
    const char* data = std::getenv(("FAKE_VORTEK_" + name).c_str());
    return {1, data ? data : ""};
  }
  Answer a = queue.front();
  queue.pop_front();
  return a;
}

std::string hex(const char* bytes, int length) {
  std::string out;
  char b[4];
  for (int i = 0; i < length; ++i) {
    std::snprintf(b, sizeof b, i ? " %02X" : "%02X", static_cast<unsigned char>(bytes[i]));
    out += b;
  }
  return out;
}

std::string args() { return {}; }
std::string arg(int v) { return std::to_string(v); }
std::string arg(const char* s) { return s ? s : "(null)"; }
template <typename A, typename... R>
std::string args(A a, R... rest) {
  std::string s = arg(a);
  if constexpr (sizeof...(rest) > 0) s += "," + args(rest...);
  return s;
}

// Logs the call and answers its scripted result; `data` gets the scripted reply bytes.
template <typename... A>
int record(const char* name, std::string* data, A... a) {
  std::lock_guard lock(g_mutex);
  g_log += std::string(name) + "(" + args(a...) + ")\n";
  Answer answer = next(name);
  if (data) *data = answer.data;
  return answer.result;
}

}  // namespace

extern "C" {

VORTEK_API void FakeVortek_Reset() {
  std::lock_guard lock(g_mutex);
  g_log.clear();
  g_script.clear();
}

VORTEK_API void FakeVortek_Script(const char* name, int result, const char* data, int length) {
  std::lock_guard lock(g_mutex);
  g_script[name].push_back(
      {result, data ? std::string(data, static_cast<std::size_t>(length)) : ""});
}

VORTEK_API int FakeVortek_Log(char* buffer, int size) {
  std::lock_guard lock(g_mutex);
  if (buffer && size > 0) {
    const auto n = std::min<std::size_t>(g_log.size(), static_cast<std::size_t>(size - 1));
    std::memcpy(buffer, g_log.data(), n);
    buffer[n] = '\0';
  }
  return static_cast<int>(g_log.size()) + 1;
}

VORTEK_API int VORTEK_CALL IniciaPorta(const char* port) {
  return record("IniciaPorta", nullptr, port);
}
VORTEK_API int VORTEK_CALL FechaPorta(void) { return record("FechaPorta", nullptr); }
VORTEK_API int VORTEK_CALL ConfiguraTaxaSerial(int baud) {
  return record("ConfiguraTaxaSerial", nullptr, baud);
}
VORTEK_API int VORTEK_CALL ConfigFlowControl(int mode) {
  return record("ConfigFlowControl", nullptr, mode);
}
VORTEK_API int VORTEK_CALL ForceUnidirectional(int on) {
  return record("ForceUnidirectional", nullptr, on);
}
VORTEK_API int VORTEK_CALL GetParallelMode(void) { return record("GetParallelMode", nullptr); }
VORTEK_API int VORTEK_CALL SetTcpPort(int port) { return record("SetTcpPort", nullptr, port); }

VORTEK_API int VORTEK_CALL FoundSerialVirtual(char* buffer, int all) {
  std::string data;
  const int r = record("FoundSerialVirtual", &data, all);
  const auto n = std::min<std::size_t>(data.size(), 999);
  std::memcpy(buffer, data.data(), n);
  buffer[n] = '\0';
  return r;
}

VORTEK_API int VORTEK_CALL CheckPrinterVirtualSerial(void) {
  return record("CheckPrinterVirtualSerial", nullptr);
}
VORTEK_API int VORTEK_CALL ConfiguraModeloImpressora(int model) {
  return record("ConfiguraModeloImpressora", nullptr, model);
}
VORTEK_API int VORTEK_CALL UpdateUsbDevice(const char* text) {
  return record("UpdateUsbDevice", nullptr, text);
}
VORTEK_API int VORTEK_CALL ForceUSBPortOpen(int flag) {
  return record("ForceUSBPortOpen", nullptr, flag);
}

VORTEK_API int VORTEK_CALL GetProductCode(char* buffer, int size) {
  std::string data;
  const int r = record("GetProductCode", &data, size);
  const auto n = std::min<std::size_t>(data.size(), static_cast<std::size_t>(size));
  std::memcpy(buffer, data.data(), n);
  if (n < static_cast<std::size_t>(size)) buffer[n] = '\0';
  return r;
}

VORTEK_API int VORTEK_CALL SetPaperWidth(int mm) { return record("SetPaperWidth", nullptr, mm); }

VORTEK_API int VORTEK_CALL ComandoTX(const char* bytes, int length) {
  std::lock_guard lock(g_mutex);
  g_log += "ComandoTX(" + hex(bytes, length) + ")\n";
  return next("ComandoTX").result;
}

VORTEK_API int VORTEK_CALL ComandoRX(char* buffer, int length) {
  std::string data;
  record("ComandoRX", &data, length);
  const auto n = std::min<std::size_t>(data.size(), static_cast<std::size_t>(length));
  std::memcpy(buffer, data.data(), n);
  return static_cast<int>(n);
}

VORTEK_API int VORTEK_CALL VortekTX(const char* text) { return record("VortekTX", nullptr, text); }
VORTEK_API int VORTEK_CALL TempCommandSet(int set) {
  return record("TempCommandSet", nullptr, set);
}
VORTEK_API int VORTEK_CALL TempCommandRestore(void) {
  return record("TempCommandRestore", nullptr);
}

VORTEK_API int VORTEK_CALL LeituraStatusEstendido(unsigned char* buffer) {
  std::string data;
  const int r = record("LeituraStatusEstendido", &data);
  if (r == 1) {
    data.resize(4, '\0');
    std::memcpy(buffer, data.data(), 4);
  }
  return r;
}

VORTEK_API int VORTEK_CALL Le_Status(void) { return record("Le_Status", nullptr); }
VORTEK_API int VORTEK_CALL Le_Status_Gaveta(void) { return record("Le_Status_Gaveta", nullptr); }

VORTEK_API int VORTEK_CALL LerLogInformacao(char* buffer) {
  std::string data;
  const int r = record("LerLogInformacao", &data);
  const auto n = std::min<std::size_t>(data.size(), 700);
  std::memcpy(buffer, data.data(), n);
  if (n < 700) buffer[n] = '\0';
  return r;
}

VORTEK_API int VORTEK_CALL AcionaGuilhotina(int mode) {
  return record("AcionaGuilhotina", nullptr, mode);
}
VORTEK_API int VORTEK_CALL OpenDrawer(int commandSet, int drawer) {
  return record("OpenDrawer", nullptr, commandSet, drawer);
}
VORTEK_API int VORTEK_CALL PrintFile(const char* file) {
  return record("PrintFile", nullptr, file);
}
VORTEK_API int VORTEK_CALL ConfiguraCodigoBarras(int height, int width, int position, int font,
                                                 int margin) {
  return record("ConfiguraCodigoBarras", nullptr, height, width, position, font, margin);
}

#define FAKE_BARCODE(name)                                                 \
  VORTEK_API int VORTEK_CALL ImprimeCodigoBarras##name(const char* data) { \
    return record("ImprimeCodigoBarras" #name, nullptr, data);             \
  }
FAKE_BARCODE(EAN8)
FAKE_BARCODE(EAN13)
FAKE_BARCODE(CODE39)
FAKE_BARCODE(CODE93)
FAKE_BARCODE(CODE128)
FAKE_BARCODE(UPCA)
FAKE_BARCODE(UPCE)
FAKE_BARCODE(ITF)
FAKE_BARCODE(CODABAR)
FAKE_BARCODE(MSI)
FAKE_BARCODE(ISBN)
FAKE_BARCODE(PLESSEY)
#undef FAKE_BARCODE

VORTEK_API int VORTEK_CALL ImprimeCodigoBarrasPDF417(int moduleWidth, int rowHeight, int errorLevel,
                                                     int columns, const char* data) {
  return record("ImprimeCodigoBarrasPDF417", nullptr, moduleWidth, rowHeight, errorLevel, columns,
                data);
}
VORTEK_API int VORTEK_CALL ImprimeCodigoQRCODE(int errorLevel, int moduleSize, int micro,
                                               int version, int encoding, const char* data) {
  return record("ImprimeCodigoQRCODE", nullptr, errorLevel, moduleSize, micro, version, encoding,
                data);
}
VORTEK_API int VORTEK_CALL SelectDithering(int mode) {
  return record("SelectDithering", nullptr, mode);
}
VORTEK_API int VORTEK_CALL ImprimeBitmap(const char* file, int landscape) {
  return record("ImprimeBitmap", nullptr, file, landscape);
}
VORTEK_API int VORTEK_CALL ImprimeBmpEspecial(const char* file, int w, int h, int degrees) {
  return record("ImprimeBmpEspecial", nullptr, file, w, h, degrees);
}
VORTEK_API int VORTEK_CALL PrintNVBitmap(int n, int mode) {
  return record("PrintNVBitmap", nullptr, n, mode);
}
VORTEK_API int VORTEK_CALL PrintDLBitmap(int mode) {
  return record("PrintDLBitmap", nullptr, mode);
}
VORTEK_API int VORTEK_CALL DefineNVBitmap(int count, const char* const* names, int last) {
  std::string files;
  for (int i = 0; i <= last && i < count; ++i) files += (i ? ";" : "") + std::string(names[i]);
  return record("DefineNVBitmap", nullptr, count, files.c_str(), last);
}
VORTEK_API int VORTEK_CALL DefineDLBitmap(const char* file) {
  return record("DefineDLBitmap", nullptr, file);
}
VORTEK_API int VORTEK_CALL ClearNVBitmaps(void) { return record("ClearNVBitmaps", nullptr); }
VORTEK_API int VORTEK_CALL VerifyFileExist(const char* file) {
  return record("VerifyFileExist", nullptr, file);
}
VORTEK_API int VORTEK_CALL AtualizaFirmware2(const char* file, int* progress) {
  if (progress) *progress = 100;
  return record("AtualizaFirmware2", nullptr, file);
}
VORTEK_API int VORTEK_CALL VortekInitFilesTransmit(int totalBytes) {
  return record("VortekInitFilesTransmit", nullptr, totalBytes);
}
VORTEK_API int VORTEK_CALL VortekSendFile(const char* file, const char* target, int flag,
                                          int* progress) {
  if (progress) *progress = 100;
  return record("VortekSendFile", nullptr, file, target, flag);
}
VORTEK_API int VORTEK_CALL VortekMountBootFile(const char* target) {
  return record("VortekMountBootFile", nullptr, target);
}
VORTEK_API int VORTEK_CALL VortekEOT(void) { return record("VortekEOT", nullptr); }

}  // extern "C"
