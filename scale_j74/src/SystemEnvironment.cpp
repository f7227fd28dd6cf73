// The library's real surroundings: the operating system's ports, message queue, timer, clipboard
// and folders.
#include "BalancaJ74.h"
#include "platform/clipboard.h"
#include "platform/install_dir.h"
#include "platform/message_pump.h"
#include "platform/serial_port.h"

namespace j74 {

PortOpener system_port_opener() {
  return
      [](const std::string& name, int& error) { return platform::open_serial_port(name, error); };
}

Environment Environment::system() {
  Environment env;
  env.open_port = system_port_opener();
  env.pump_messages = platform::pump_messages;
  env.sleep_ms = platform::sleep_timer_ms;
  env.clipboard = [](std::string_view text) { return platform::set_clipboard_text(text); };
  env.executable_folder = platform::executable_folder;
  env.log_file = "LogJ74.Log";
  env.clock = local_time_of_day;
  return env;
}

}  // namespace j74
