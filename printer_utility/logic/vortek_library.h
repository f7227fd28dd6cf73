// VortekDriver over the VortekPrinters shared library, bound at run time by name. A library that
// cannot be loaded leaves every call failing with its failure result, so the program still opens.
#pragma once

#include <memory>
#include <string>

#include "platform/dynamic_library.h"
#include "vortek_driver.h"

namespace printer_utility {

class VortekLibrary : public VortekDriver {
 public:
  VortekLibrary();
  ~VortekLibrary() override;

  // Loads the library from `path` (a path or a bare name searched the system's way). False when it
  // cannot be loaded or lacks an export; error() says why.
  bool load(const std::string& path);
  // VortekPrinters beside the program (program_dir), then the system's search path.
  bool load_default(const std::string& program_dir);
  bool loaded() const;
  const std::string& error() const { return error_; }

  int IniciaPorta(const std::string& port) override;
  int FechaPorta() override;
  int ConfiguraTaxaSerial(int baud) override;
  int ConfigFlowControl(int mode) override;
  int ForceUnidirectional(int on) override;
  int GetParallelMode() override;
  int SetTcpPort(int port) override;
  int FoundSerialVirtual(std::string& ports, int all) override;
  int CheckPrinterVirtualSerial() override;
  int ConfiguraModeloImpressora(int model) override;
  int UpdateUsbDevice(const std::string& text) override;
  int ForceUSBPortOpen(int flag) override;
  int GetProductCode(std::string& product) override;
  int SetPaperWidth(int mm) override;
  int ComandoTX(const std::string& bytes) override;
  int ComandoRX(std::string& reply, int length) override;
  int VortekTX(const std::string& text) override;
  int TempCommandSet(int set) override;
  int TempCommandRestore() override;
  int LeituraStatusEstendido(StatusBytes& status) override;
  int Le_Status() override;
  int Le_Status_Gaveta() override;
  int LerLogInformacao(std::string& log) override;
  int AcionaGuilhotina(int mode) override;
  int OpenDrawer(int commandSet, int drawer) override;
  int PrintFile(const std::string& file) override;
  int ConfiguraCodigoBarras(int height, int width, int position, int font, int margin) override;
  int ImprimeCodigoBarras(const std::string& symbology, const std::string& data) override;
  int ImprimeCodigoBarrasPDF417(int moduleWidth, int rowHeight, int errorLevel, int columns,
                                const std::string& data) override;
  int ImprimeCodigoQRCODE(int errorLevel, int moduleSize, int micro, int version, int encoding,
                          const std::string& data) override;
  int SelectDithering(int mode) override;
  int ImprimeBitmap(const std::string& file, int landscape) override;
  int ImprimeBmpEspecial(const std::string& file, int widthPercent, int heightPercent,
                         int degrees) override;
  int PrintNVBitmap(int n, int mode) override;
  int PrintDLBitmap(int mode) override;
  int DefineNVBitmap(const std::vector<std::string>& files) override;
  int DefineDLBitmap(const std::string& file) override;
  int ClearNVBitmaps() override;
  int VerifyFileExist(const std::string& file) override;
  int AtualizaFirmware2(const std::string& file, int* progress) override;
  int VortekInitFilesTransmit(int totalBytes) override;
  int VortekSendFile(const std::string& file, const std::string& target, int flag,
                     int* progress) override;
  int VortekMountBootFile(const std::string& target) override;
  int VortekEOT() override;

 private:
  struct Table;
  platform::DynamicLibrary library_;
  std::unique_ptr<Table> table_;
  std::string error_;
};

}  // namespace printer_utility
