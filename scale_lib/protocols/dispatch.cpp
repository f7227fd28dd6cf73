#include "protocols/readers.h"

namespace weighlib {

int read_scale(platform::SerialPort& port, Clock& clock, unsigned model, const GenericTexts& t) {
  switch (model) {
    case 0:
    case 2:
    case 3:
      return read_continuous(port, clock, t);
    case 1:
      return read_iqplus(port, clock, t);
    case 4:
      return read_on_demand(port, clock, t);
    case 5:
      return read_wqt(port, clock, t);
    case 6:
    case 8:
      return read_gvn(port, clock, t);
    case 7:
      return read_qxl(port, clock, t);
    case 12:
      return read_sr2000(port, clock, t);
    default:
      return kNoReading;  // 9, 10, 11 have readers of their own
  }
}

}  // namespace weighlib
