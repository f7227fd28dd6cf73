// The exported C interface: each call checks nothing itself, hands its arguments to the one
// Printer of the process and never lets an exception reach the host.
#define VORTEK_BUILDING
#include "VortekPrinters.h"

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/printer.h"

namespace {

vortek::Printer& printer() {
  static vortek::Printer instance(std::make_unique<vortek::SystemLinks>());
  return instance;
}

template <typename F>
int guarded(int failure, F&& body) noexcept {
  try {
    return body();
  } catch (...) {
    return failure;
  }
}

std::string text(const char* s) { return s ? std::string(s) : std::string(); }

int barcode(vortek::Symbology symbology, const char* data) {
  return guarded(0, [&] {
    if (!data) return -2;
    return printer().print_barcode(symbology, data);
  });
}

}  // namespace

extern "C" {

VORTEK_API int VORTEK_CALL IniciaPorta(const char* port) {
  return guarded(0, [&] { return port ? printer().open(port) : -3; });
}
VORTEK_API int VORTEK_CALL FechaPorta(void) {
  return guarded(0, [&] { return printer().close(); });
}
VORTEK_API int VORTEK_CALL ConfiguraTaxaSerial(int baud) {
  return guarded(-1, [&] { return printer().set_serial_rate(baud); });
}
VORTEK_API int VORTEK_CALL ConfigFlowControl(int mode) {
  return guarded(-1, [&] { return printer().set_flow_control(mode); });
}
VORTEK_API int VORTEK_CALL ForceUnidirectional(int on) {
  return guarded(0, [&] { return printer().force_unidirectional(on); });
}
VORTEK_API int VORTEK_CALL GetParallelMode(void) {
  return guarded(0, [&] { return printer().parallel_mode(); });
}
VORTEK_API int VORTEK_CALL SetTcpPort(int port) {
  return guarded(-1, [&] { return printer().set_tcp_port(port); });
}
VORTEK_API int VORTEK_CALL FoundSerialVirtual(char* buffer, int all) {
  return guarded(0, [&] { return printer().found_serial_virtual(buffer, all); });
}
VORTEK_API int VORTEK_CALL CheckPrinterVirtualSerial(void) {
  return guarded(0, [&] { return printer().check_printer_virtual_serial(); });
}
VORTEK_API int VORTEK_CALL ConfiguraModeloImpressora(int model) {
  return guarded(-1, [&] { return printer().set_model(model); });
}
VORTEK_API int VORTEK_CALL UpdateUsbDevice(const char* text_) {
  return guarded(0, [&] { return printer().update_usb_device(text(text_)); });
}
VORTEK_API int VORTEK_CALL ForceUSBPortOpen(int flag) {
  return guarded(0, [&] { return printer().force_usb_port_open(flag); });
}
VORTEK_API int VORTEK_CALL GetProductCode(char* buffer, int size) {
  return guarded(0, [&] { return printer().product_code(buffer, size); });
}
VORTEK_API int VORTEK_CALL SetPaperWidth(int mm) {
  return guarded(-1, [&] { return printer().set_paper_width(mm); });
}

VORTEK_API int VORTEK_CALL ComandoTX(const char* bytes, int length) {
  return guarded(0, [&] {
    if (!bytes || length < 1) return 0;
    return printer().send_raw(std::string_view(bytes, static_cast<size_t>(length)));
  });
}
VORTEK_API int VORTEK_CALL ComandoRX(char* buffer, int length) {
  return guarded(0, [&] { return printer().receive_raw(buffer, length); });
}
VORTEK_API int VORTEK_CALL VortekTX(const char* text_) {
  return guarded(0, [&] { return text_ ? printer().send_raw(text_) : 0; });
}
VORTEK_API int VORTEK_CALL TempCommandSet(int set) {
  return guarded(0, [&] { return printer().temp_command_set(set); });
}
VORTEK_API int VORTEK_CALL TempCommandRestore(void) {
  return guarded(0, [&] { return printer().temp_command_restore(); });
}

VORTEK_API int VORTEK_CALL LeituraStatusEstendido(unsigned char* buffer) {
  return guarded(0, [&] { return printer().extended_status(buffer); });
}
VORTEK_API int VORTEK_CALL Le_Status(void) {
  return guarded(0, [&] { return printer().status(); });
}
VORTEK_API int VORTEK_CALL Le_Status_Gaveta(void) {
  return guarded(0, [&] { return printer().drawer_sensor(); });
}
VORTEK_API int VORTEK_CALL LerLogInformacao(char* buffer) {
  return guarded(0, [&] { return printer().read_log(buffer); });
}

VORTEK_API int VORTEK_CALL AcionaGuilhotina(int mode) {
  return guarded(0, [&] { return printer().cut(mode); });
}
VORTEK_API int VORTEK_CALL OpenDrawer(int commandSet, int drawer) {
  return guarded(0, [&] { return printer().open_drawer(commandSet, drawer); });
}
VORTEK_API int VORTEK_CALL PrintFile(const char* file) {
  return guarded(0, [&] { return printer().print_file(text(file)); });
}
VORTEK_API int VORTEK_CALL ConfiguraCodigoBarras(int height, int width, int position, int font,
                                                 int margin) {
  return guarded(
      -2, [&] { return printer().set_barcode_layout(height, width, position, font, margin); });
}
VORTEK_API int VORTEK_CALL ImprimeCodigoBarrasEAN8(const char* data) {
  return barcode(vortek::Symbology::Ean8, data);
}
VORTEK_API int VORTEK_CALL ImprimeCodigoBarrasEAN13(const char* data) {
  return barcode(vortek::Symbology::Ean13, data);
}
VORTEK_API int VORTEK_CALL ImprimeCodigoBarrasCODE39(const char* data) {
  return barcode(vortek::Symbology::Code39, data);
}
VORTEK_API int VORTEK_CALL ImprimeCodigoBarrasCODE93(const char* data) {
  return barcode(vortek::Symbology::Code93, data);
}
VORTEK_API int VORTEK_CALL ImprimeCodigoBarrasCODE128(const char* data) {
  return barcode(vortek::Symbology::Code128, data);
}
VORTEK_API int VORTEK_CALL ImprimeCodigoBarrasUPCA(const char* data) {
  return barcode(vortek::Symbology::UpcA, data);
}
VORTEK_API int VORTEK_CALL ImprimeCodigoBarrasUPCE(const char* data) {
  return barcode(vortek::Symbology::UpcE, data);
}
VORTEK_API int VORTEK_CALL ImprimeCodigoBarrasITF(const char* data) {
  return barcode(vortek::Symbology::Itf, data);
}
VORTEK_API int VORTEK_CALL ImprimeCodigoBarrasCODABAR(const char* data) {
  return barcode(vortek::Symbology::Codabar, data);
}
VORTEK_API int VORTEK_CALL ImprimeCodigoBarrasMSI(const char* data) {
  return barcode(vortek::Symbology::Msi, data);
}
VORTEK_API int VORTEK_CALL ImprimeCodigoBarrasISBN(const char* data) {
  return barcode(vortek::Symbology::Isbn, data);
}
VORTEK_API int VORTEK_CALL ImprimeCodigoBarrasPLESSEY(const char* data) {
  return barcode(vortek::Symbology::Plessey, data);
}
VORTEK_API int VORTEK_CALL ImprimeCodigoBarrasPDF417(int moduleWidth, int rowHeight, int errorLevel,
                                                     int columns, const char* data) {
  return guarded(0, [&] {
    if (!data) return -2;
    return printer().print_pdf417(moduleWidth, rowHeight, errorLevel, columns, data);
  });
}
VORTEK_API int VORTEK_CALL ImprimeCodigoQRCODE(int errorLevel, int moduleSize, int micro,
                                               int version, int encoding, const char* data) {
  return guarded(0, [&] {
    if (!data) return -2;
    return printer().print_qr(errorLevel, moduleSize, micro, version, encoding, data);
  });
}

VORTEK_API int VORTEK_CALL SelectDithering(int mode) {
  return guarded(-1, [&] { return printer().select_dithering(mode); });
}
VORTEK_API int VORTEK_CALL ImprimeBitmap(const char* file, int landscape) {
  return guarded(0, [&] { return printer().print_bitmap(text(file), landscape); });
}
VORTEK_API int VORTEK_CALL ImprimeBmpEspecial(const char* file, int widthPercent, int heightPercent,
                                              int degrees) {
  return guarded(0, [&] {
    return printer().print_bitmap_special(text(file), widthPercent, heightPercent, degrees);
  });
}
VORTEK_API int VORTEK_CALL PrintNVBitmap(int n, int mode) {
  return guarded(0, [&] { return printer().print_nv_logo(n, mode); });
}
VORTEK_API int VORTEK_CALL PrintDLBitmap(int mode) {
  return guarded(0, [&] { return printer().print_dl_logo(mode); });
}
VORTEK_API int VORTEK_CALL DefineNVBitmap(int count, const char* const* names, int last) {
  return guarded(0, [&] {
    if (count < 1 || count > 7 || last < count - 1) return -1;
    if (!names) return -2;
    std::vector<std::string> files;
    for (int i = 0; i < count; ++i) {
      if (!names[i]) return -2;
      files.emplace_back(names[i]);
    }
    return printer().define_nv_logos(files);
  });
}
VORTEK_API int VORTEK_CALL DefineDLBitmap(const char* file) {
  return guarded(0, [&] { return printer().define_dl_logo(text(file)); });
}
VORTEK_API int VORTEK_CALL ClearNVBitmaps(void) {
  return guarded(0, [&] { return printer().clear_nv_logos(); });
}
VORTEK_API int VORTEK_CALL VerifyFileExist(const char* file) {
  return guarded(0, [&] {
    std::error_code ec;
    return file && *file && std::filesystem::is_regular_file(file, ec) ? 1 : 0;
  });
}

VORTEK_API int VORTEK_CALL AtualizaFirmware2(const char* file, int* progress) {
  return guarded(0, [&] { return printer().firmware_image(text(file), progress); });
}
VORTEK_API int VORTEK_CALL VortekInitFilesTransmit(int totalBytes) {
  return guarded(0, [&] { return printer().files_begin(totalBytes); });
}
VORTEK_API int VORTEK_CALL VortekSendFile(const char* file, const char* target, int flag,
                                          int* progress) {
  (void)flag;  // reserved
  return guarded(0, [&] { return printer().files_send(text(file), text(target), progress); });
}
VORTEK_API int VORTEK_CALL VortekMountBootFile(const char* target) {
  return guarded(0, [&] { return printer().files_mount(text(target)); });
}
VORTEK_API int VORTEK_CALL VortekEOT(void) {
  return guarded(0, [&] { return printer().files_end(); });
}

}  // extern "C"
