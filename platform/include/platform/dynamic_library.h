// A shared library loaded at run time (dlopen on Linux, LoadLibrary on Windows), closed when the
// object goes away. Used where a library must run on machines that lack an optional dependency:
// the missing library becomes an error text instead of a failed start.
#pragma once

#include <string>
#include <string_view>

namespace platform {

class DynamicLibrary {
 public:
  DynamicLibrary() = default;
  DynamicLibrary(const DynamicLibrary&) = delete;
  DynamicLibrary& operator=(const DynamicLibrary&) = delete;
  DynamicLibrary(DynamicLibrary&& other) noexcept;
  DynamicLibrary& operator=(DynamicLibrary&& other) noexcept;
  ~DynamicLibrary();

  // Loads `name`: a path, or a bare file name searched the system's way. On failure returns false
  // and error() tells why; a library already held is released first.
  bool open(const std::string& name);
  void close();
  // Keeps the library loaded until the process ends, whatever happens to this object. For
  // libraries that must not be unloaded from inside another library's unload.
  void keep_loaded() { handle_ = nullptr; }
  bool is_open() const { return handle_ != nullptr; }

  // Address of an exported symbol, nullptr when the library does not export it.
  void* symbol(const char* name) const;

  template <typename Fn>
  Fn function(const char* name) const {
    return reinterpret_cast<Fn>(symbol(name));
  }

  const std::string& error() const { return error_; }

  // File name of a shared library as this system names it: "credquery" -> "credquery.so" or
  // "credquery.dll".
  static std::string file_name(std::string_view stem);

 private:
  void* handle_ = nullptr;
  std::string error_;
};

}  // namespace platform
