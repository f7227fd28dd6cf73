#include <windows.h>

#include "platform/dynamic_library.h"

namespace platform {

DynamicLibrary::DynamicLibrary(const std::string& path) {
  handle_ = reinterpret_cast<void*>(::LoadLibraryA(path.c_str()));
  if (!handle_) error_ = "LoadLibrary failed with error " + std::to_string(::GetLastError());
}

DynamicLibrary::~DynamicLibrary() {
  if (handle_) ::FreeLibrary(static_cast<HMODULE>(handle_));
}

void* DynamicLibrary::symbol(const char* name) const {
  return handle_ ? reinterpret_cast<void*>(::GetProcAddress(static_cast<HMODULE>(handle_), name))
                 : nullptr;
}

}  // namespace platform
