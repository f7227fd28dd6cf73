// Who may reach the commands. The agent listens for pages of the web system only: a page of
// another site must not print, open the drawer or sign in the shop's name.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tavrino {

// The Host header names this computer: localhost, 127.0.0.0/8 or [::1] with any port; when the
// agent listens on every address also the address the request came in on and the computer's own
// name. Anything else is a foreign name pointed at us (DNS rebinding). A request without a Host
// header (HTTP/1.0 tools) passes.
bool host_allowed(std::string_view host_header, bool listening_everywhere,
                  std::string_view local_address, std::string_view machine_name);

// The Origin is one of the allowed web origins (scheme and host case-insensitive, a trailing "/"
// in the setting ignored).
bool origin_allowed(std::string_view origin, const std::vector<std::string>& allowed);

struct RequestFacts {
  bool has_host = false;
  std::string host;
  bool has_origin = false;
  std::string origin;
  std::string sec_fetch_site;
  std::string local_address;
};

struct AccessRules {
  std::vector<std::string> allowed_origins;
  bool listening_everywhere = false;
  std::string machine_name;
};

enum class Access { Serve, Forbid };

// Host first, then Origin; a browser request without an Origin that comes from another site
// (Sec-Fetch-Site cross-site or same-site: an image, a link, a form) is refused as well.
Access check_access(const RequestFacts& facts, const AccessRules& rules);

}  // namespace tavrino
