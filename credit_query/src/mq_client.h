// Binding of the MQ client library at run time, so the library loads on machines without MQ and
// says so in its answer instead.
#pragma once

#include <string>

#include "credit_query.h"

namespace credquery {

// The library to load: $CREDQUERY_MQI_LIBRARY when set, else the MQ client's own library.
std::string mq_library_name();

// The bound calls, loaded at the first success and kept for the life of the process. On failure
// returns nullptr and sets `error` (the next call tries again).
const MqApi* load_mq_api(std::string& error);

}  // namespace credquery
