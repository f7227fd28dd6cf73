// The HTTP server with connections read by our own loop. The library rejects a request line
// whose query holds a second "?", which is legal in a query and which the web system may send
// unescaped (a QR code URL inside the receipt markup); every "?" after the first is handed to the
// library as %3F, which the value parser turns back into "?". Everything else is the library's.
#pragma once

#include <httplib.h>

#include <string>

namespace tavrino {

class AgentHttpServer : public httplib::Server {
 private:
  bool process_and_close_socket(socket_t sock) override;
};

// The request line with every "?" of the target after the first written as %3F; other lines
// come back unchanged.
std::string mend_request_line(const std::string& line);

}  // namespace tavrino
