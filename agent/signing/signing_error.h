#pragma once

#include <stdexcept>

namespace tavrino::signing {

// A failure to report to the caller as it stands (Portuguese, UTF-8).
class SigningError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace tavrino::signing
