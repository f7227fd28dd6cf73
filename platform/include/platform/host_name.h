// This computer's own network name (without domain on Windows; as gethostname gives it elsewhere).
#pragma once

#include <string>

namespace platform {

// Empty when the system cannot tell.
std::string host_name();

}  // namespace platform
