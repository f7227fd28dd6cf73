/* credquery: sends a credit query, scrambled, to the credit bureau's service over IBM MQ and gives
 * back the answer.
 *
 * ConsKredina(buffer), C calling convention. On entry the buffer holds, NUL-terminated:
 *   bytes 0-9    queue manager name, blank-padded (ten blanks: the default queue manager)
 *   bytes 10-24  request queue stem, blank-padded; ".INPUT.FILA" is appended
 *   bytes 25-    the query text, up to 1000 characters of bytes 01-7F
 * On return the same buffer holds, NUL-terminated, the whole answer (ending in byte 03, ETX) or the
 * text of the first failure ("Erro [n] no X...", code page 1252). The buffer must be large enough
 * for the whole answer: the service decides how many parts it sends, each up to 24999 bytes.
 *
 * Errors: reported in the buffer only; the function returns the buffer and never raises.
 * Threads: one call at a time per process; the MQ connection is used on the calling thread only.
 * MQ client: loaded at the first call; $CREDQUERY_MQI_LIBRARY names another library than the
 * client's own (mqic.dll on Windows, libmqic_r.so elsewhere).
 */
#ifndef CREDQUERY_CREDQUERY_H
#define CREDQUERY_CREDQUERY_H

#if defined(_WIN32)
#if defined(CREDQUERY_BUILDING)
#define CREDQUERY_API __declspec(dllexport)
#else
#define CREDQUERY_API __declspec(dllimport)
#endif
#define CREDQUERY_CALL __cdecl
#else
#define CREDQUERY_API __attribute__((visibility("default")))
#define CREDQUERY_CALL
#endif

#ifdef __cplusplus
extern "C" {
#endif

CREDQUERY_API char* CREDQUERY_CALL ConsKredina(char* buffer);

typedef char*(CREDQUERY_CALL* ConsKredinaFn)(char* buffer);

#ifdef __cplusplus
}
#endif

#endif /* CREDQUERY_CREDQUERY_H */
