// The printer-driver library as the utility sees it: one method per export, with the caller's
// buffers built here so every caller hands the library the sizes its contract gives.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace printer_utility {

using StatusBytes = std::array<std::uint8_t, 4>;

class VortekDriver {
 public:
  virtual ~VortekDriver() = default;

  // Link
  virtual int IniciaPorta(const std::string& port) = 0;
  virtual int FechaPorta() = 0;
  virtual int ConfiguraTaxaSerial(int baud) = 0;
  virtual int ConfigFlowControl(int mode) = 0;
  virtual int ForceUnidirectional(int on) = 0;
  virtual int GetParallelMode() = 0;
  virtual int SetTcpPort(int port) = 0;
  // Fills `ports` with the returned text (names each ended by CR LF).
  virtual int FoundSerialVirtual(std::string& ports, int all) = 0;
  virtual int CheckPrinterVirtualSerial() = 0;
  virtual int ConfiguraModeloImpressora(int model) = 0;
  virtual int UpdateUsbDevice(const std::string& text) = 0;
  virtual int ForceUSBPortOpen(int flag) = 0;
  // `product` gets the ten characters of the answer (blanks where the library wrote nothing).
  virtual int GetProductCode(std::string& product) = 0;
  virtual int SetPaperWidth(int mm) = 0;

  // Raw I/O
  virtual int ComandoTX(const std::string& bytes) = 0;
  // `reply` gets `length` bytes: what came, blanks after it.
  virtual int ComandoRX(std::string& reply, int length) = 0;
  virtual int VortekTX(const std::string& text) = 0;
  virtual int TempCommandSet(int set) = 0;
  virtual int TempCommandRestore() = 0;

  // Status
  virtual int LeituraStatusEstendido(StatusBytes& status) = 0;
  virtual int Le_Status() = 0;
  virtual int Le_Status_Gaveta() = 0;
  virtual int LerLogInformacao(std::string& log) = 0;

  // Printing
  virtual int AcionaGuilhotina(int mode) = 0;
  virtual int OpenDrawer(int commandSet, int drawer) = 0;
  virtual int PrintFile(const std::string& file) = 0;
  virtual int ConfiguraCodigoBarras(int height, int width, int position, int font, int margin) = 0;
  // symbology: "EAN8", "EAN13", "CODE39", "CODE93", "CODE128", "UPCA", "UPCE", "ITF", "CODABAR",
  // "MSI", "ISBN", "PLESSEY" (the suffix of the export's name).
  virtual int ImprimeCodigoBarras(const std::string& symbology, const std::string& data) = 0;
  virtual int ImprimeCodigoBarrasPDF417(int moduleWidth, int rowHeight, int errorLevel, int columns,
                                        const std::string& data) = 0;
  virtual int ImprimeCodigoQRCODE(int errorLevel, int moduleSize, int micro, int version,
                                  int encoding, const std::string& data) = 0;
  virtual int SelectDithering(int mode) = 0;
  virtual int ImprimeBitmap(const std::string& file, int landscape) = 0;
  virtual int ImprimeBmpEspecial(const std::string& file, int widthPercent, int heightPercent,
                                 int degrees) = 0;
  virtual int PrintNVBitmap(int n, int mode) = 0;
  virtual int PrintDLBitmap(int mode) = 0;
  virtual int DefineNVBitmap(const std::vector<std::string>& files) = 0;
  virtual int DefineDLBitmap(const std::string& file) = 0;
  virtual int ClearNVBitmaps() = 0;
  virtual int VerifyFileExist(const std::string& file) = 0;

  // Firmware; `progress` may be read from another thread while the call runs.
  virtual int AtualizaFirmware2(const std::string& file, int* progress) = 0;
  virtual int VortekInitFilesTransmit(int totalBytes) = 0;
  virtual int VortekSendFile(const std::string& file, const std::string& target, int flag,
                             int* progress) = 0;
  virtual int VortekMountBootFile(const std::string& target) = 0;
  virtual int VortekEOT() = 0;
};

}  // namespace printer_utility
