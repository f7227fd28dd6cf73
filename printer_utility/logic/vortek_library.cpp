#include "vortek_library.h"

#include <VortekPrinters.h>

#include <cstring>

namespace printer_utility {

// Every export the utility binds; a library lacking one is refused as a whole, so a half-matching
// library never fails later in the middle of a printer exchange.
#define VORTEK_EXPORTS(X)       \
  X(IniciaPorta)                \
  X(FechaPorta)                 \
  X(ConfiguraTaxaSerial)        \
  X(ConfigFlowControl)          \
  X(ForceUnidirectional)        \
  X(GetParallelMode)            \
  X(SetTcpPort)                 \
  X(FoundSerialVirtual)         \
  X(CheckPrinterVirtualSerial)  \
  X(ConfiguraModeloImpressora)  \
  X(UpdateUsbDevice)            \
  X(ForceUSBPortOpen)           \
  X(GetProductCode)             \
  X(SetPaperWidth)              \
  X(ComandoTX)                  \
  X(ComandoRX)                  \
  X(VortekTX)                   \
  X(TempCommandSet)             \
  X(TempCommandRestore)         \
  X(LeituraStatusEstendido)     \
  X(Le_Status)                  \
  X(Le_Status_Gaveta)           \
  X(LerLogInformacao)           \
  X(AcionaGuilhotina)           \
  X(OpenDrawer)                 \
  X(PrintFile)                  \
  X(ConfiguraCodigoBarras)      \
  X(ImprimeCodigoBarrasEAN8)    \
  X(ImprimeCodigoBarrasEAN13)   \
  X(ImprimeCodigoBarrasCODE39)  \
  X(ImprimeCodigoBarrasCODE93)  \
  X(ImprimeCodigoBarrasCODE128) \
  X(ImprimeCodigoBarrasUPCA)    \
  X(ImprimeCodigoBarrasUPCE)    \
  X(ImprimeCodigoBarrasITF)     \
  X(ImprimeCodigoBarrasCODABAR) \
  X(ImprimeCodigoBarrasMSI)     \
  X(ImprimeCodigoBarrasISBN)    \
  X(ImprimeCodigoBarrasPLESSEY) \
  X(ImprimeCodigoBarrasPDF417)  \
  X(ImprimeCodigoQRCODE)        \
  X(SelectDithering)            \
  X(ImprimeBitmap)              \
  X(ImprimeBmpEspecial)         \
  X(PrintNVBitmap)              \
  X(PrintDLBitmap)              \
  X(DefineNVBitmap)             \
  X(DefineDLBitmap)             \
  X(ClearNVBitmaps)             \
  X(VerifyFileExist)            \
  X(AtualizaFirmware2)          \
  X(VortekInitFilesTransmit)    \
  X(VortekSendFile)             \
  X(VortekMountBootFile)        \
  X(VortekEOT)

struct VortekLibrary::Table {
#define VORTEK_FIELD(name) decltype(&::name) name = nullptr;
  VORTEK_EXPORTS(VORTEK_FIELD)
#undef VORTEK_FIELD
};

VortekLibrary::VortekLibrary() : table_(std::make_unique<Table>()) {}
VortekLibrary::~VortekLibrary() = default;

bool VortekLibrary::load(const std::string& path) {
  *table_ = Table{};
  if (!library_.open(path)) {
    error_ = library_.error();
    return false;
  }
  Table table;
  std::string missing;
#define VORTEK_BIND(name)                                   \
  table.name = library_.function<decltype(&::name)>(#name); \
  if (!table.name) missing += missing.empty() ? #name : ", " #name;
  VORTEK_EXPORTS(VORTEK_BIND)
#undef VORTEK_BIND
  if (!missing.empty()) {
    library_.close();
    error_ = path + " lacks " + missing;
    return false;
  }
  *table_ = table;
  error_.clear();
  return true;
}

bool VortekLibrary::load_default(const std::string& program_dir) {
  const std::string name = platform::DynamicLibrary::file_name("VortekPrinters");
  if (!program_dir.empty() && load(program_dir + "/" + name)) return true;
  const std::string beside = error_;
  if (load(name)) return true;
  if (!beside.empty() && beside != error_) error_ = beside + "; " + error_;
  return false;
}

bool VortekLibrary::loaded() const { return table_->IniciaPorta != nullptr; }

// Without a library every call answers as the library does on a link that is not open.
#define CALL(name, ...) (table_->name ? table_->name(__VA_ARGS__) : 0)

namespace {

// A caller buffer of `size` blanks with a terminating zero after them.
std::string blanks(int size) { return std::string(static_cast<std::size_t>(size), ' '); }

std::string up_to_nul(const std::string& buffer) {
  return buffer.substr(0, std::strlen(buffer.c_str()));
}

}  // namespace

int VortekLibrary::IniciaPorta(const std::string& port) { return CALL(IniciaPorta, port.c_str()); }
int VortekLibrary::FechaPorta() { return table_->FechaPorta ? table_->FechaPorta() : 1; }
int VortekLibrary::ConfiguraTaxaSerial(int baud) { return CALL(ConfiguraTaxaSerial, baud); }
int VortekLibrary::ConfigFlowControl(int mode) { return CALL(ConfigFlowControl, mode); }
int VortekLibrary::ForceUnidirectional(int on) { return CALL(ForceUnidirectional, on); }
int VortekLibrary::GetParallelMode() {
  return table_->GetParallelMode ? table_->GetParallelMode() : 0;
}
int VortekLibrary::SetTcpPort(int port) { return CALL(SetTcpPort, port); }

int VortekLibrary::FoundSerialVirtual(std::string& ports, int all) {
  std::string buffer = blanks(1000);
  buffer[999] = '\0';
  const int r = CALL(FoundSerialVirtual, buffer.data(), all);
  ports = r == 1 ? up_to_nul(buffer) : std::string();
  return r;
}

int VortekLibrary::CheckPrinterVirtualSerial() {
  return table_->CheckPrinterVirtualSerial ? table_->CheckPrinterVirtualSerial() : 0;
}
int VortekLibrary::ConfiguraModeloImpressora(int model) {
  return CALL(ConfiguraModeloImpressora, model);
}
int VortekLibrary::UpdateUsbDevice(const std::string& text) {
  return CALL(UpdateUsbDevice, text.c_str());
}
int VortekLibrary::ForceUSBPortOpen(int flag) { return CALL(ForceUSBPortOpen, flag); }

int VortekLibrary::GetProductCode(std::string& product) {
  std::string buffer = blanks(10);  // the terminating zero of std::string follows the ten blanks
  const int r = CALL(GetProductCode, buffer.data(), 10);
  product = up_to_nul(buffer);
  return r;
}

int VortekLibrary::SetPaperWidth(int mm) { return CALL(SetPaperWidth, mm); }

int VortekLibrary::ComandoTX(const std::string& bytes) {
  return CALL(ComandoTX, bytes.data(), static_cast<int>(bytes.size()));
}

int VortekLibrary::ComandoRX(std::string& reply, int length) {
  reply = blanks(length);
  return CALL(ComandoRX, reply.data(), length);
}

int VortekLibrary::VortekTX(const std::string& text) { return CALL(VortekTX, text.c_str()); }
int VortekLibrary::TempCommandSet(int set) { return CALL(TempCommandSet, set); }
int VortekLibrary::TempCommandRestore() {
  return table_->TempCommandRestore ? table_->TempCommandRestore() : 0;
}
int VortekLibrary::LeituraStatusEstendido(StatusBytes& status) {
  return CALL(LeituraStatusEstendido, status.data());
}
int VortekLibrary::Le_Status() { return table_->Le_Status ? table_->Le_Status() : 0; }
int VortekLibrary::Le_Status_Gaveta() {
  return table_->Le_Status_Gaveta ? table_->Le_Status_Gaveta() : 0;
}

int VortekLibrary::LerLogInformacao(std::string& log) {
  std::string buffer = blanks(700);
  const int r = CALL(LerLogInformacao, buffer.data());
  log = up_to_nul(buffer);
  return r;
}

int VortekLibrary::AcionaGuilhotina(int mode) { return CALL(AcionaGuilhotina, mode); }
int VortekLibrary::OpenDrawer(int commandSet, int drawer) {
  return CALL(OpenDrawer, commandSet, drawer);
}
int VortekLibrary::PrintFile(const std::string& file) { return CALL(PrintFile, file.c_str()); }
int VortekLibrary::ConfiguraCodigoBarras(int height, int width, int position, int font,
                                         int margin) {
  return CALL(ConfiguraCodigoBarras, height, width, position, font, margin);
}

int VortekLibrary::ImprimeCodigoBarras(const std::string& symbology, const std::string& data) {
  const char* d = data.c_str();
#define VORTEK_SYMBOLOGY(name) \
  if (symbology == #name) return CALL(ImprimeCodigoBarras##name, d);
  VORTEK_SYMBOLOGY(EAN8)
  VORTEK_SYMBOLOGY(EAN13)
  VORTEK_SYMBOLOGY(CODE39)
  VORTEK_SYMBOLOGY(CODE93)
  VORTEK_SYMBOLOGY(CODE128)
  VORTEK_SYMBOLOGY(UPCA)
  VORTEK_SYMBOLOGY(UPCE)
  VORTEK_SYMBOLOGY(ITF)
  VORTEK_SYMBOLOGY(CODABAR)
  VORTEK_SYMBOLOGY(MSI)
  VORTEK_SYMBOLOGY(ISBN)
  VORTEK_SYMBOLOGY(PLESSEY)
#undef VORTEK_SYMBOLOGY
  return -2;
}

int VortekLibrary::ImprimeCodigoBarrasPDF417(int moduleWidth, int rowHeight, int errorLevel,
                                             int columns, const std::string& data) {
  return CALL(ImprimeCodigoBarrasPDF417, moduleWidth, rowHeight, errorLevel, columns, data.c_str());
}
int VortekLibrary::ImprimeCodigoQRCODE(int errorLevel, int moduleSize, int micro, int version,
                                       int encoding, const std::string& data) {
  return CALL(ImprimeCodigoQRCODE, errorLevel, moduleSize, micro, version, encoding, data.c_str());
}
int VortekLibrary::SelectDithering(int mode) { return CALL(SelectDithering, mode); }
int VortekLibrary::ImprimeBitmap(const std::string& file, int landscape) {
  return CALL(ImprimeBitmap, file.c_str(), landscape);
}
int VortekLibrary::ImprimeBmpEspecial(const std::string& file, int widthPercent, int heightPercent,
                                      int degrees) {
  return CALL(ImprimeBmpEspecial, file.c_str(), widthPercent, heightPercent, degrees);
}
int VortekLibrary::PrintNVBitmap(int n, int mode) { return CALL(PrintNVBitmap, n, mode); }
int VortekLibrary::PrintDLBitmap(int mode) { return CALL(PrintDLBitmap, mode); }

int VortekLibrary::DefineNVBitmap(const std::vector<std::string>& files) {
  std::vector<const char*> names;
  for (const auto& f : files) names.push_back(f.c_str());
  const int count = static_cast<int>(names.size());
  return CALL(DefineNVBitmap, count, names.data(), count - 1);
}

int VortekLibrary::DefineDLBitmap(const std::string& file) {
  return CALL(DefineDLBitmap, file.c_str());
}
int VortekLibrary::ClearNVBitmaps() {
  return table_->ClearNVBitmaps ? table_->ClearNVBitmaps() : 0;
}
int VortekLibrary::VerifyFileExist(const std::string& file) {
  return CALL(VerifyFileExist, file.c_str());
}
int VortekLibrary::AtualizaFirmware2(const std::string& file, int* progress) {
  return CALL(AtualizaFirmware2, file.c_str(), progress);
}
int VortekLibrary::VortekInitFilesTransmit(int totalBytes) {
  return CALL(VortekInitFilesTransmit, totalBytes);
}
int VortekLibrary::VortekSendFile(const std::string& file, const std::string& target, int flag,
                                  int* progress) {
  return CALL(VortekSendFile, file.c_str(), target.c_str(), flag, progress);
}
int VortekLibrary::VortekMountBootFile(const std::string& target) {
  return CALL(VortekMountBootFile, target.c_str());
}
int VortekLibrary::VortekEOT() { return table_->VortekEOT ? table_->VortekEOT() : 0; }

#undef CALL

}  // namespace printer_utility
