// The dialog on Linux lives in a module of its own, WeighLibConfBal.so beside WeighLib.so (found
// through WeighLib's run path, $ORIGIN), built with Qt Widgets: WeighLib itself does not link Qt,
// so hosts that never configure a scale run without it.
#include <mutex>

#include "forms/untConfBal.h"
#include "platform/debug_output.h"
#include "platform/dynamic_library.h"

namespace weighlib {

bool show_conf_bal(ConfBalForm& form, void* owner) {
  static std::mutex mutex;
  static ShowConfBalFn show = nullptr;
  {
    std::lock_guard lock(mutex);
    if (!show) {
      platform::DynamicLibrary module;
      if (!module.open(platform::DynamicLibrary::file_name(kConfBalModule))) {
        platform::debug_output("WeighLib: " + module.error());
        return false;
      }
      show = module.function<ShowConfBalFn>(kShowConfBalSymbol);
      if (!show) {
        platform::debug_output(std::string("WeighLib: the dialog module has no ") +
                               kShowConfBalSymbol);
        return false;
      }
      // Once loaded, Qt stays: unloading it from a running process is not safe.
      module.keep_loaded();
    }
  }
  return show(&form, owner) == 1;
}

}  // namespace weighlib
