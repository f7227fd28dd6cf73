// The HTTP server with connections read by our own loop. The library rejects a request line
// whose query holds a second "?", which is legal in a query and which the web system may send
// unescaped (a QR code URL inside the receipt markup); every "?" after the first is handed to the
// library as %3F, which the value parser turns back into "?". It also refuses request lines of
// more than 8 KiB, while a receipt sent by GET is often longer: the query of a long line is kept
// aside and the library gets the target cut after its "?". Methods the library does not know are
// handed over as OPTIONS, so they get the answer of every other method instead of a 400.
// Everything else is the library's.
#pragma once

#include <httplib.h>

#include <optional>
#include <string>

namespace tavrino {

class AgentHttpServer : public httplib::Server {
 private:
  bool process_and_close_socket(socket_t sock) override;
};

// The request line with every "?" of the target after the first written as %3F, and a method
// the library does not know written as OPTIONS; other lines come back unchanged.
std::string mend_request_line(const std::string& line);

// When the line is longer than `limit`, removes the query from its target (the "?" stays) and
// returns it; nullopt, and the line unchanged, otherwise.
std::optional<std::string> set_aside_long_query(std::string& line, size_t limit);

// The target of the request being served on this thread as the client sent it (mended), with a
// query that was kept aside put back.
std::string request_target(const httplib::Request& req);

}  // namespace tavrino
