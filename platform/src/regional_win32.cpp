#include <windows.h>

#include "platform/regional.h"

namespace platform {

char regional_decimal_separator() {
  char buf[8] = {};
  if (::GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, buf, sizeof buf) > 0 && buf[0] &&
      !buf[1])
    return buf[0];
  return '.';
}

}  // namespace platform
