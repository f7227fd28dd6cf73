/* J74: reads the weight of one serial scale that answers ENQ with STX, weight, ETX.
 *
 * Results are 32-bit integers, 1 for success and 0 otherwise; nothing is ever thrown into the host.
 * Texts are single-byte ANSI (code page 1252), NUL-terminated, in buffers the caller supplies.
 * Every exchange is written to "LogJ74.Log" in the current directory.
 *
 * Threads: call from one thread, the one that owns the host's message queue; a call pumps that
 * queue while it waits for the scale (about 1.6 s at most per request).
 */
#ifndef J74_H
#define J74_H

#ifdef __cplusplus
extern "C" {
#endif

#if defined(_WIN32) && !defined(_WIN64)
#define J74_CALL __stdcall
#else
#define J74_CALL
#endif

#if defined(J74_BUILDING)
#if defined(_WIN32)
#define J74_API __declspec(dllexport)
#else
#define J74_API __attribute__((visibility("default")))
#endif
#else
#define J74_API
#endif

/* Opens COM<porta>. Index tables: baud 0 2400, 1 4800, 2 9600, 3 1200, 4 19200; data bits 0 7,
 * 1 8; parity 0 none, 1 odd, 2 even, 3 space; always 2 stop bits. An index outside its table
 * changes no setting. Returns 1 when the port is open (also when it already was). */
J74_API int J74_CALL AbrePorta(int porta, int baud, int databits, int paridade);

/* Closes the port; 1 only when it was open. */
J74_API int J74_CALL FechaPorta(void);
J74_API int J74_CALL FechaPortaJ74(void);

/* Asks for the weight (up to three requests). modo 1: the five characters plus CR LF go to the
 * clipboard; any other mode: to PESO.TXT, then OK.TXT, in pasta (empty: the host's folder), unless
 * OK.TXT is still there. peso receives the five characters (at least 6 bytes). */
J74_API int J74_CALL PegaPeso(int modo, char* peso, const char* pasta);

/* As PegaPeso, up to five requests, with the whole reply (retorno: 15 bytes). variante 1 sends ETX
 * after the ENQ and refuses a seven-character reply. */
J74_API int J74_CALL PegaPesoJ74B(int modo, int variante, char* retorno, const char* pasta);

/* Writes "1.17" (5 bytes). */
J74_API void J74_CALL VersaoDLL(char* versao);

#ifdef __cplusplus
}
#endif

#endif /* J74_H */
