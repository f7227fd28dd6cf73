// The dialog on Linux lives in a module of its own, WeighLibConfBal.so, built with Qt Widgets and
// shipped beside WeighLib.so: WeighLib itself does not link Qt, so hosts that never configure a
// scale run without it.
#include <dlfcn.h>

#include <mutex>
#include <string>

#include "forms/untConfBal.h"
#include "platform/debug_output.h"
#include "platform/dynamic_library.h"

namespace weighlib {

namespace {

// The folder this library was loaded from. A bare name would be searched relative to whoever calls
// dlopen, and a sanitizer or preloaded library that wraps dlopen becomes that caller.
std::string own_folder() {
  Dl_info info{};
  if (!::dladdr(reinterpret_cast<void*>(&show_conf_bal), &info) || !info.dli_fname) return {};
  const std::string path = info.dli_fname;
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

ShowConfBalFn load_view() {
  const std::string file = platform::DynamicLibrary::file_name(kConfBalModule);
  platform::DynamicLibrary module;
  // Beside the library first; then the search the system does for the bare name (WeighLib's run
  // path is its own folder too, and LD_LIBRARY_PATH may name another).
  if (!module.open(own_folder() + file) && !module.open(file)) {
    platform::debug_output("WeighLib: " + module.error());
    return nullptr;
  }
  const auto show = module.function<ShowConfBalFn>(kShowConfBalSymbol);
  if (!show) {
    platform::debug_output(std::string("WeighLib: ") + file + " has no " + kShowConfBalSymbol);
    return nullptr;
  }
  // Once loaded, Qt stays: unloading it from a running process is not safe.
  module.keep_loaded();
  return show;
}

}  // namespace

bool show_conf_bal(ConfBalForm& form, void* owner) {
  static std::mutex mutex;
  static ShowConfBalFn show = nullptr;
  {
    std::lock_guard lock(mutex);
    if (!show) show = load_view();
    if (!show) return false;
  }
  return show(&form, owner) == 1;
}

}  // namespace weighlib
