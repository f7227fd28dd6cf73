/* A library with one of each binary-interface fault the export check must find, and one export
   that is right. Built for i686 by the Windows test leg. */
#include <windows.h>

__declspec(dllexport) int Counter; /* listed as a function */

__declspec(dllexport) int WINAPI Good(int a, int b) { return a * b + 1; }

__declspec(dllexport) int WINAPI WrongSize(int a) { return a + 2; } /* listed with 8 bytes */

__declspec(dllexport) int __cdecl NotStdcall(int a, int b) { return a - b; }

__declspec(dllexport) int WINAPI NotCdecl(int a) { return a * 3; }

__declspec(dllexport) int Extra(void) { return Counter; } /* not listed */

__declspec(dllexport) int Data; /* listed as data: right */
