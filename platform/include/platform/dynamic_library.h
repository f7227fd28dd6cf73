// Loading a shared library by name at run time, the way hosts bind ours.
#pragma once

#include <string>

namespace platform {

class DynamicLibrary {
 public:
  // Loads `path` (a file name is looked up as the system does; our libraries carry no "lib"
  // prefix).
  explicit DynamicLibrary(const std::string& path);
  ~DynamicLibrary();
  DynamicLibrary(const DynamicLibrary&) = delete;
  DynamicLibrary& operator=(const DynamicLibrary&) = delete;

  bool loaded() const { return handle_ != nullptr; }
  const std::string& error() const { return error_; }

  // Address of an exported symbol, or null.
  void* symbol(const char* name) const;

  template <typename F>
  F function(const char* name) const {
    return reinterpret_cast<F>(symbol(name));
  }

 private:
  void* handle_ = nullptr;
  std::string error_;
};

}  // namespace platform
