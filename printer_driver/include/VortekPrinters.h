/* VortekPrinters: the driver library of the Vortek thermal receipt printers VT-7100 LX,
 * VT-7300 LX and VT-5600 LX. Every exchange with the printer goes through it; the bytes it puts on
 * the wire are listed in PROTOCOL.md beside this folder.
 *
 * Calling convention: stdcall on 32-bit Windows (undecorated names), the platform's C convention
 * elsewhere. Arguments are 32-bit integers and NUL-terminated single-byte strings (code page 1252);
 * results are 32-bit integers. Nothing is ever thrown into the host.
 *
 * Links: one port is open at a time. IniciaPorta closes the link it had before. Every call that
 * talks to the printer on a closed link fails at once with its failure result (0 unless the call
 * says otherwise). Every read has a time limit, so a printer that stops answering never hangs the
 * caller: the call then fails with its failure result.
 *
 * Results, unless a call says otherwise:
 *    1  done
 *    0  communication failure (no link, the printer did not take the bytes or did not answer)
 *   -1  execution error (the printer refused, or an argument out of its range)
 *   -2  invalid parameter (barcodes: data the symbology cannot encode) / file missing (pictures)
 *   -3  read error: a file that cannot be read, or is not what the call expects
 *
 * Buffers: the caller supplies them; the library never writes beyond the size a call documents.
 *
 * Threads: the library keeps one link for the whole process. Calls must not overlap, except that
 * the progress integer of the firmware calls may be read from another thread while they run.
 */
#ifndef VORTEKPRINTERS_H
#define VORTEKPRINTERS_H

#ifdef __cplusplus
extern "C" {
#endif

#if defined(_WIN32) && !defined(_WIN64)
#define VORTEK_CALL __stdcall
#else
#define VORTEK_CALL
#endif

#if defined(VORTEK_BUILDING)
#if defined(_WIN32)
#define VORTEK_API __declspec(dllexport)
#else
#define VORTEK_API __attribute__((visibility("default")))
#endif
#else
#define VORTEK_API
#endif

/* Model codes (ConfiguraModeloImpressora, CheckPrinterVirtualSerial). */
#define VORTEK_MODEL_VT7100 5
#define VORTEK_MODEL_VT7300 6
#define VORTEK_MODEL_VT5600 8

/* ---- Link ------------------------------------------------------------------------------------ */

/* Opens the link named by port:
 *   "COM1".."COM255"   serial port, at the rate of ConfiguraTaxaSerial and the flow control of
 *                      ConfigFlowControl (8 data bits, no parity, one stop bit);
 *   "LPT1".."LPT4"     parallel port (reads stop after ForceUnidirectional(1));
 *   "USB"              the Vortek printer on the USB printer class (see UpdateUsbDevice);
 *   "a.b.c.d"          TCP to that IPv4 address, port SetTcpPort (default 9100);
 *   "ZIGBEE://COMn/xx:yy:zz"  a Zigbee coordinator on COMn, frames addressed to the printer whose
 *                      short MAC is xx:yy:zz (hexadecimal).
 * Returns 1 when open; below 1 when not: 0 the port exists but cannot be used (busy, refused,
 * no answer from the network), -2 no such port, -3 a name none of the forms above. */
VORTEK_API int VORTEK_CALL IniciaPorta(const char* port);

/* Closes the link. 1 done (also when nothing was open), 0 the system failed to close it. */
VORTEK_API int VORTEK_CALL FechaPorta(void);

/* Serial rate for the next IniciaPorta of a COM or Zigbee port (default 9600); applied at once to
 * an open serial link. 1 done, -1 a rate the port does not take. */
VORTEK_API int VORTEK_CALL ConfiguraTaxaSerial(int baud);

/* Serial flow control: 0 none, 1 CTS/RTS (default), 2 DTR/DSR, 3 XON/XOFF. Kept for the next open
 * and applied at once to an open serial link. 1 done, -1 a value outside 0..3. */
VORTEK_API int VORTEK_CALL ConfigFlowControl(int mode);

/* 1: the parallel link only writes (no status, no replies); 0: bidirectional (default). 1 done. */
VORTEK_API int VORTEK_CALL ForceUnidirectional(int on);

/* Mode of the open parallel port: 1 EPP, 2 Nibble (also when the port cannot tell), 0 no parallel
 * link open. */
VORTEK_API int VORTEK_CALL GetParallelMode(void);

/* TCP port for the next IniciaPorta of an address (1..65535, default 9100). 1 done, -1 invalid. */
VORTEK_API int VORTEK_CALL SetTcpPort(int port);

/* Lists serial ports as "COMn" names, each followed by CR LF, into buffer (at most 1000 bytes,
 * NUL included). all = 1: every serial port; all = 0: only the Vortek printers' USB virtual serial
 * ports. Returns 1 when at least one port was listed, 0 when none (buffer then holds ""). */
VORTEK_API int VORTEK_CALL FoundSerialVirtual(char* buffer, int all);

/* Asks the printer on the first USB virtual serial port for its product code and answers its model
 * code (5, 6, 8); 0 when no such port or no answer. Does not leave a link open. */
VORTEK_API int VORTEK_CALL CheckPrinterVirtualSerial(void);

/* Tells the library the connected model (5, 6, 8): firmware images are checked against it.
 * 1 done, -1 an unknown code. */
VORTEK_API int VORTEK_CALL ConfiguraModeloImpressora(int model);

/* Looks again for a USB printer whose IEEE 1284 device ID contains text (case ignored), and makes it
 * the device "USB" opens. 1 found, 0 not found. */
VORTEK_API int VORTEK_CALL UpdateUsbDevice(const char* text);

/* After a firmware update the printer re-enumerates on USB: 0 forgets the USB device chosen before,
 * so the next IniciaPorta("USB") looks for it again. 1 done. */
VORTEK_API int VORTEK_CALL ForceUSBPortOpen(int flag);

/* Writes the printer's product text ("VT-7300 LX", "VT-5600LX ", "407735220 ") into buffer: up to
 * size bytes, NUL-terminated when shorter than size. 1 done, 0 no answer. */
VORTEK_API int VORTEK_CALL GetProductCode(char* buffer, int size);

/* Paper width in millimetres (default 80). Pictures are scaled to the print width: the paper width
 * less 4 mm of margins, at 8 dots per millimetre (76 mm: 576 dots). 1 done, -1 outside 40..120. */
VORTEK_API int VORTEK_CALL SetPaperWidth(int mm);

/* ---- Raw I/O --------------------------------------------------------------------------------- */

/* Sends length bytes as they are. 1 sent, 0 failure (also length below 1). */
VORTEK_API int VORTEK_CALL ComandoTX(const char* bytes, int length);

/* Reads up to length bytes of the printer's reply into buffer (waits up to 1 s for the first byte,
 * 100 ms between bytes). Returns the count read; 0 when nothing came or no link. */
VORTEK_API int VORTEK_CALL ComandoRX(char* buffer, int length);

/* Sends a NUL-terminated text as it is. 1 sent, 0 failure. */
VORTEK_API int VORTEK_CALL VortekTX(const char* text);

/* Switches the printer's command set for the commands that follow: 0 ESC/Vort, 1 ESC/POS; the
 * printer's saved choice is untouched. 1 done (the printer confirmed), 0 failure, -1 invalid. */
VORTEK_API int VORTEK_CALL TempCommandSet(int set);

/* Switches back to the printer's saved command set. 1 done, 0 failure. */
VORTEK_API int VORTEK_CALL TempCommandRestore(void);

/* ---- Status ---------------------------------------------------------------------------------- */

/* Writes the four extended status bytes b0..b3 into buffer (4 bytes):
 *   b0 = 0: no power; b0 & 0x08: off-line;
 *   b1 & 0x80: cover closed; b1 & 0x20: paper out; b1 & 0x02: paper near end;
 *   b2 & 0x08: cutter error;
 *   b3 & 0x04: high temperature; b3 & 0x03 nonzero: temperature marks present (normal reading).
 * 1 done, 0 failure (the buffer is then left as it was). */
VORTEK_API int VORTEK_CALL LeituraStatusEstendido(unsigned char* buffer);

/* Real-time printer status byte (DLE EOT 1, nonzero); 0 no printer. */
VORTEK_API int VORTEK_CALL Le_Status(void);

/* Drawer sensor: 1 the drawer connector's pin reads high, 2 it reads low, 0 failure. */
VORTEK_API int VORTEK_CALL Le_Status_Gaveta(void);

/* Writes the printer's log (700 bytes of text, lines ended by CR LF, blank-padded) into buffer
 * (700 bytes; NUL-terminated only when the log is shorter). 1 done, 0 failure. */
VORTEK_API int VORTEK_CALL LerLogInformacao(char* buffer);

/* ---- Printing: 1 done, 0 communication failure ----------------------------------------------- */

/* mode 0 partial cut, 1 full cut. -1 another mode. */
VORTEK_API int VORTEK_CALL AcionaGuilhotina(int mode);

/* Pulses drawer 1 or 2. commandSet: 1 when the printer is in ESC/Vort, 0 in ESC/POS (the pulse
 * command is the same in both; see PROTOCOL.md). -1 another drawer number. */
VORTEK_API int VORTEK_CALL OpenDrawer(int commandSet, int drawer);

/* Sends the bytes of a file as they are. -2 file missing, -3 unreadable. */
VORTEK_API int VORTEK_CALL PrintFile(const char* file);

/* Layout of the linear barcodes that follow: height in dots (1..255), width 0 thin, 1 medium,
 * 2 thick, text position 0 none, 1 above, 2 below, 3 both, font 0 normal, 1 condensed, left margin
 * in dots (0..255). Kept by the library and sent before each barcode. 1 done, -2 out of range. */
VORTEK_API int VORTEK_CALL ConfiguraCodigoBarras(int height, int width, int position, int font,
                                                 int margin);

/* Linear barcodes: 1 printed, 0 communication failure, -2 data the symbology cannot encode
 * (nothing is sent). Data accepted:
 *   EAN8     7 digits, or 8 with a valid check digit
 *   EAN13    12 digits, or 13 with a valid check digit
 *   UPCA     11 digits, or 12 with a valid check digit
 *   UPCE     6 digits (number system 0), 7 (number system 0 or 1 first), or 8 with check digit
 *   CODE39   0-9 A-Z space - . $ / + %
 *   CODE93   ASCII 0..127
 *   CODE128  ASCII 0..127
 *   ITF      an even count of digits
 *   CODABAR  0-9 - $ : / . +, optionally between start and stop characters A-D
 *   MSI      digits
 *   PLESSEY  hexadecimal digits 0-9 A-F
 *   ISBN     ISBN-10 (hyphens allowed; 9 digits, or 10 whose last is a valid check digit or X:
 *            the EAN-13 carries a check digit of its own, so an X is taken as it stands),
 *            optionally followed by a blank and a 2- or 5-digit add-on; printed as its EAN-13
 *   at most 255 bytes each. */
VORTEK_API int VORTEK_CALL ImprimeCodigoBarrasEAN8(const char* data);
VORTEK_API int VORTEK_CALL ImprimeCodigoBarrasEAN13(const char* data);
VORTEK_API int VORTEK_CALL ImprimeCodigoBarrasCODE39(const char* data);
VORTEK_API int VORTEK_CALL ImprimeCodigoBarrasCODE93(const char* data);
VORTEK_API int VORTEK_CALL ImprimeCodigoBarrasCODE128(const char* data);
VORTEK_API int VORTEK_CALL ImprimeCodigoBarrasUPCA(const char* data);
VORTEK_API int VORTEK_CALL ImprimeCodigoBarrasUPCE(const char* data);
VORTEK_API int VORTEK_CALL ImprimeCodigoBarrasITF(const char* data);
VORTEK_API int VORTEK_CALL ImprimeCodigoBarrasCODABAR(const char* data);
VORTEK_API int VORTEK_CALL ImprimeCodigoBarrasMSI(const char* data);
VORTEK_API int VORTEK_CALL ImprimeCodigoBarrasISBN(const char* data);
VORTEK_API int VORTEK_CALL ImprimeCodigoBarrasPLESSEY(const char* data);

/* PDF417: module width in dots (2..8), row height in module widths (2..8), error-correction level
 * (0..8), data columns (0 automatic, 1..30), data (1..1000 bytes). 1 printed, 0 communication
 * failure, -2 invalid parameter or data that does not fit (nothing is sent). */
VORTEK_API int VORTEK_CALL ImprimeCodigoBarrasPDF417(int moduleWidth, int rowHeight, int errorLevel,
                                                     int columns, const char* data);

/* QR code (micro 0) or Micro QR code (micro 1): error level 0 L, 1 M, 2 Q, 3 H; module size in dots
 * (1..16); version: the smallest to use (QR 1..40, Micro QR 1..4 for M1..M4), grown when the data
 * needs more; encoding 0 numeric, 1 alphanumeric, 2 binary, 3 Kanji (Shift JIS pairs). 1 printed,
 * 0 communication failure, -1 execution error, -2 invalid parameter: an argument out of range,
 * data outside the encoding's characters, or data the largest symbol cannot hold (Micro QR has no
 * level H, and level Q only in M4). Nothing is sent on -1 or -2. */
VORTEK_API int VORTEK_CALL ImprimeCodigoQRCODE(int errorLevel, int moduleSize, int micro, int version,
                                               int encoding, const char* data);

/* ---- Pictures and logos: 1 done, 0 communication failure, -1 execution error, -2 file missing,
 *      -3 read error (not a BMP or PNG picture, or one the call cannot take) --------------------- */

/* Dithering of the pictures that follow: 0 ordered (Bayer 8x8, default), 1 Floyd-Steinberg.
 * 1 done, -1 another value. */
VORTEK_API int VORTEK_CALL SelectDithering(int mode);

/* Prints a BMP (1, 4, 8, 24 or 32 bits, either row order) or PNG picture. landscape 1: as it is;
 * 0 (portrait): turned 90 degrees. A picture wider than the print width is scaled down to it. */
VORTEK_API int VORTEK_CALL ImprimeBitmap(const char* file, int landscape);

/* Prints a picture scaled to width % and height % of its size (1..1000) and turned clockwise by
 * degrees (0..359, multiples of 90 exactly, others nearest); -1, -1 fits it to the print width,
 * keeping its proportions. The result is cut to the print width. -1 for values out of range. */
VORTEK_API int VORTEK_CALL ImprimeBmpEspecial(const char* file, int widthPercent, int heightPercent,
                                              int degrees);

/* Prints non-volatile logo n (1..7) defined by DefineNVBitmap; mode 0 normal, 1 double width,
 * 2 double height, 3 both. -1 n or mode out of range. */
VORTEK_API int VORTEK_CALL PrintNVBitmap(int n, int mode);

/* Prints the volatile logo defined by DefineDLBitmap; mode as PrintNVBitmap. */
VORTEK_API int VORTEK_CALL PrintDLBitmap(int mode);

/* Stores count pictures (1..7) as the printer's non-volatile logos 1..count, replacing all that it
 * held; names[0..last] are the file names (last = their count - 1, at least count - 1). The printer
 * keeps them across restarts. -2 a file missing, -3 one unreadable, -1 count out of range or the
 * pictures exceed the printer's logo memory (300 KB); nothing is stored then. */
VORTEK_API int VORTEK_CALL DefineNVBitmap(int count, const char* const* names, int last);

/* Stores one picture as the volatile logo (lost when the printer restarts). -1 when larger than
 * 2040 x 384 dots or the volatile memory (12288 bytes of dots). */
VORTEK_API int VORTEK_CALL DefineDLBitmap(const char* file);

/* Erases every non-volatile logo. 1 done, 0 failure. */
VORTEK_API int VORTEK_CALL ClearNVBitmaps(void);

/* Nonzero when the file exists (and is a file), 0 otherwise. Does not talk to the printer. */
VORTEK_API int VORTEK_CALL VerifyFileExist(const char* file);

/* ---- Firmware: 1 done, 0 link failure, -1 the printer refused, -2 file missing, -3 unreadable or
 *      not an image for the connected model. progress (may be null) goes from 0 to 100. ------- */

/* Single image (VT-7100 LX, VT-5600 LX): a Vortek firmware image file (header and checksum, see
 * PROTOCOL.md) for the model given to ConfiguraModeloImpressora. */
VORTEK_API int VORTEK_CALL AtualizaFirmware2(const char* file, int* progress);

/* File set (VT-7300 LX): announce the total size in bytes of the files that follow. */
VORTEK_API int VORTEK_CALL VortekInitFilesTransmit(int totalBytes);

/* Sends one file of the set under the name target (1..64 bytes, no '/' or '\'); flag is reserved
 * (0). progress counts over the total announced by VortekInitFilesTransmit. */
VORTEK_API int VORTEK_CALL VortekSendFile(const char* file, const char* target, int flag,
                                          int* progress);

/* Marks a file already sent in this set as the boot file to mount. */
VORTEK_API int VORTEK_CALL VortekMountBootFile(const char* target);

/* Ends the file-set transfer. */
VORTEK_API int VORTEK_CALL VortekEOT(void);

#ifdef __cplusplus
}
#endif

#endif /* VORTEKPRINTERS_H */
