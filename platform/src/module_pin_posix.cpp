#include "platform/module_pin.h"

namespace platform {

// dlclose runs the library's destructors without a lock its threads need: they can join there.
void pin_this_module() {}

}  // namespace platform
