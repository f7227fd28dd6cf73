#include <dlfcn.h>

#include "platform/dynamic_library.h"

namespace platform {

bool DynamicLibrary::open(const std::string& name) {
  close();
  error_.clear();
  handle_ = ::dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle_) {
    const char* why = ::dlerror();
    error_ = why ? why : name + ": cannot be loaded";
    return false;
  }
  return true;
}

void DynamicLibrary::close() {
  if (handle_) {
    ::dlclose(handle_);
    handle_ = nullptr;
  }
}

void* DynamicLibrary::symbol(const char* name) const {
  if (!handle_) return nullptr;
  return ::dlsym(handle_, name);
}

std::string DynamicLibrary::file_name(std::string_view stem) { return std::string(stem) + ".so"; }

}  // namespace platform
