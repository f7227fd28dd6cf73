#include <windows.h>

#include "platform/module_pin.h"

namespace platform {

void pin_this_module() {
  // This function's own address names the module it was linked into.
  HMODULE self = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN,
                     reinterpret_cast<LPCWSTR>(&pin_this_module), &self);
}

}  // namespace platform
