#include <langinfo.h>
#include <locale.h>

#include "platform/regional.h"

namespace platform {

char regional_decimal_separator() {
  // A private locale object: the host's own setlocale state stays as it is.
  locale_t loc = ::newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(nullptr));
  if (loc == static_cast<locale_t>(nullptr)) return '.';
  const char* radix = ::nl_langinfo_l(RADIXCHAR, loc);
  const char sep = (radix && radix[0] && !radix[1]) ? radix[0] : '.';
  ::freelocale(loc);
  return sep;
}

}  // namespace platform
