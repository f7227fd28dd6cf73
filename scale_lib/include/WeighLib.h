/* WeighLib: reads up to eight weighing scales (numbers 0 to 7) of thirteen models on serial
 * ports, one reading thread per started scale, and sends a price per kilogram to the ZKT scale.
 *
 * Conventions: stdcall on 32-bit Windows; text is code page 1252, NUL-terminated, in buffers the
 * caller supplies; boolean results are one byte, 1 success and 0 failure. Failures of the exports
 * that take a scale number leave a message that ObtemMsgErro copies (buffers of at least 100
 * bytes hold every message). A port "handle" is a value the library hands out in AttachScale and
 * takes back in the reading exports and DettachScale; values are never reused.
 *
 * Threads: the exports are meant for one host thread at a time; each started scale reads on a
 * thread of its own, which only ever publishes values. Stop every started scale with
 * FinalizaLeitura before unloading the library.
 */
#ifndef WEIGHLIB_H
#define WEIGHLIB_H

#ifdef __cplusplus
extern "C" {
#endif

#if defined(_WIN32) && !defined(_WIN64)
#define WEIGHLIB_CALL __stdcall
#else
#define WEIGHLIB_CALL
#endif

#if defined(_WIN32)
#ifdef WEIGHLIB_BUILD
#define WEIGHLIB_API __declspec(dllexport)
#else
#define WEIGHLIB_API __declspec(dllimport)
#endif
#else
#define WEIGHLIB_API __attribute__((visibility("default")))
#endif

typedef unsigned char WLBOOL;
typedef void* WLHANDLE;

/* Reading results. */
#define WEIGHLIB_NO_READING 0
#define WEIGHLIB_UNSTABLE 1
#define WEIGHLIB_STABLE 2
#define WEIGHLIB_OUT_OF_RANGE 3
/* ObtemInformacao's value when there is none, and its failure result. */
#define WEIGHLIB_NO_VALUE (-99999.0)

WEIGHLIB_API void WEIGHLIB_CALL ObtemNomeBalanca(unsigned int model, char* name /* 41 bytes */);
WEIGHLIB_API int WEIGHLIB_CALL GetScaleRecordCount(void);
WEIGHLIB_API void WEIGHLIB_CALL ObtemMsgErro(char* message);
WEIGHLIB_API int WEIGHLIB_CALL ExibeMsgErro(void* owner);
WEIGHLIB_API WLBOOL WEIGHLIB_CALL SalvaParametrosBalanca(int scale, int model, int port, int baud);
WEIGHLIB_API WLBOOL WEIGHLIB_CALL ObtemParametrosBalanca(int scale, int* model, int* port,
                                                         int* baud);
WEIGHLIB_API WLBOOL WEIGHLIB_CALL PortaJaExiste(int port, int scale);
WEIGHLIB_API WLBOOL WEIGHLIB_CALL ConfiguraBalanca(int scale, void* owner);
WEIGHLIB_API WLBOOL WEIGHLIB_CALL InicializaLeitura(int scale);
WEIGHLIB_API WLBOOL WEIGHLIB_CALL FinalizaLeitura(int scale);
/* Field 0 status (waits for the first reading, at most a minute; 0 without one), 1 gross, 2 tare, 3
 * net, 4 and 5 auxiliary, 6 unit price, 7 total, 8 decimals. */
WEIGHLIB_API double WEIGHLIB_CALL ObtemInformacao(int scale, unsigned int field);
WEIGHLIB_API int WEIGHLIB_CALL AttachScale(WLHANDLE* port_handle, int port, int baud,
                                           unsigned char data_bits, unsigned char stop_bits,
                                           unsigned char parity);
WEIGHLIB_API int WEIGHLIB_CALL DettachScale(WLHANDLE* port_handle);
WEIGHLIB_API int WEIGHLIB_CALL ReadScale(WLHANDLE* port_handle, unsigned int model,
                                         char* gross /* 9 */, char* tare /* 9 */, char* net /* 9 */,
                                         char* unit /* 3 */);
WEIGHLIB_API int WEIGHLIB_CALL ReadRQX(WLHANDLE* port_handle, char* gross /* 9 */,
                                       char* tare /* 9 */, char* net /* 9 */, char* aux1 /* 6 */,
                                       char* aux2 /* 6 */);
WEIGHLIB_API int WEIGHLIB_CALL ReadZKT(WLHANDLE* port_handle, char* weight /* 7 */,
                                       char* unit_price /* 7 */, char* total /* 7 */,
                                       char* aux /* 5 */);
WEIGHLIB_API int WEIGHLIB_CALL WriteZKT(WLHANDLE* port_handle, const char* price_digits);
WEIGHLIB_API WLBOOL WEIGHLIB_CALL EnviaPrecoZKT(int scale, double price_per_kg);

/* Points to the configuration form while its dialog exists. */
WEIGHLIB_API extern void* _frmConfBal;

#ifdef __cplusplus
}
#endif

#endif
