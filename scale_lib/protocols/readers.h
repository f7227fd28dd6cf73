// The protocol readers, one per family. Each reads one reading from an open port, fills the
// caller's NUL-terminated texts and returns a reading result (0 to 3). Buffer sizes are those of
// the exports: gross, tare and net 9 bytes, unit 3; RQX auxiliary fields 6; ZKT texts 7, its
// auxiliary field 5.
#pragma once

#include "protocols/common.h"

namespace weighlib {

struct GenericTexts {
  char* gross;  // 9 bytes
  char* tare;   // 9 bytes
  char* net;    // 9 bytes
  char* unit;   // 3 bytes
};

struct RqxTexts {
  char* gross;  // 9 bytes
  char* tare;   // 9 bytes
  char* net;    // 9 bytes
  char* aux1;   // 6 bytes
  char* aux2;   // 6 bytes
};

struct ZktTexts {
  char* weight;      // 7 bytes
  char* unit_price;  // 7 bytes
  char* total;       // 7 bytes
  char* aux;         // 5 bytes
};

// Listening readers.
int read_continuous(platform::SerialPort& port, Clock& clock, const GenericTexts& t);  // 0, 2, 3
int read_iqplus(platform::SerialPort& port, Clock& clock, const GenericTexts& t);      // 1
int read_qxl(platform::SerialPort& port, Clock& clock, const GenericTexts& t);         // 7

// Request and reply readers.
int read_on_demand(platform::SerialPort& port, Clock& clock, const GenericTexts& t);  // 4
int read_wqt(platform::SerialPort& port, Clock& clock, const GenericTexts& t);        // 5
int read_gvn(platform::SerialPort& port, Clock& clock, const GenericTexts& t);        // 6, 8
int read_sr2000(platform::SerialPort& port, Clock& clock, const GenericTexts& t);     // 12
int read_rqx(platform::SerialPort& port, Clock& clock, const RqxTexts& t);            // 10, 11

// Price-computing scale.
int read_zkt(platform::SerialPort& port, Clock& clock, const ZktTexts& t);  // 9
// Sends six price digits; 1 when the scale acknowledged, 0 otherwise (also for a text that is
// not exactly six digits: the frame would carry bytes the caller never gave).
int write_zkt(platform::SerialPort& port, Clock& clock, const char* digits);

// The reader of a model through ReadScale: models 9, 10, 11 and unknown numbers return 0 and
// leave the texts untouched.
int read_scale(platform::SerialPort& port, Clock& clock, unsigned model, const GenericTexts& t);

}  // namespace weighlib
