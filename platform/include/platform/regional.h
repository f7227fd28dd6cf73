// The user's regional settings that the libraries follow.
#pragma once

namespace platform {

// Decimal separator of the user's regional settings: Windows' locale information, elsewhere the
// numeric locale of the environment (LC_ALL, LC_NUMERIC, LANG). Never changes the process locale.
char regional_decimal_separator();

}  // namespace platform
