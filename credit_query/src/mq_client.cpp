#include "mq_client.h"

#include <cstdlib>
#include <mutex>

#include "platform/dynamic_library.h"

namespace credquery {

namespace {

#ifdef _WIN32
constexpr const char* kClientLibrary = "mqic.dll";
#else
constexpr const char* kClientLibrary = "libmqic_r.so";
#endif

struct Client {
  platform::DynamicLibrary library;
  MqApi api;
};

std::mutex client_lock;
// Kept until the process ends: unloading the client from inside our own unload is not safe.
Client* client = nullptr;

}  // namespace

std::string mq_library_name() {
  const char* name = std::getenv("CREDQUERY_MQI_LIBRARY");
  return name && *name ? std::string(name) : std::string(kClientLibrary);
}

const MqApi* load_mq_api(std::string& error) {
  std::lock_guard lock(client_lock);
  if (client) return &client->api;

  static Client loaded;
  const std::string name = mq_library_name();
  if (!loaded.library.open(name)) {
    error = loaded.library.error();
    return nullptr;
  }
  MqApi api;
  api.conn = loaded.library.function<MQCONN_FN>("MQCONN");
  api.open = loaded.library.function<MQOPEN_FN>("MQOPEN");
  api.put = loaded.library.function<MQPUT_FN>("MQPUT");
  api.get = loaded.library.function<MQGET_FN>("MQGET");
  api.close = loaded.library.function<MQCLOSE_FN>("MQCLOSE");
  api.disc = loaded.library.function<MQDISC_FN>("MQDISC");
  if (!api.conn || !api.open || !api.put || !api.get || !api.close || !api.disc) {
    loaded.library.close();
    error = name + ": not an MQ client library (MQI calls missing)";
    return nullptr;
  }
  loaded.library.keep_loaded();
  loaded.api = api;
  client = &loaded;
  return &client->api;
}

}  // namespace credquery
