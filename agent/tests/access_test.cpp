#include <gtest/gtest.h>

#include "server/access.h"

using tavrino::Access;

TEST(Access, HostHeader) {
  struct Case {
    const char* host;
    bool everywhere;
    bool ok;
  } cases[] = {
      {"127.0.0.1:8081", false, true},
      {"localhost:8081", false, true},
      {"LOCALHOST", false, true},
      {"127.1.2.3", false, true},
      {"[::1]:8081", false, true},
      {"evil.example:8081", false, false},
      {"127.0.0.1.evil.example", false, false},
      {"127.0.0.256", false, false},
      {"localhost.evil.example", false, false},
      {"192.168.0.10:8081", false, false},  // our address, but we listen on loopback only
      {"192.168.0.10:8081", true, true},    // the address the request came in on
      {"caixa01:8081", true, true},         // this computer's name
      {"Caixa01", true, true},
      {"caixa02", true, false},
      {"evil.example", true, false},
      {"", false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(tavrino::host_allowed(c.host, c.everywhere, "192.168.0.10", "caixa01"), c.ok)
        << c.host << " everywhere=" << c.everywhere;
  }
}

TEST(Access, OriginAndFetchSite) {
  tavrino::AccessRules rules;
  rules.allowed_origins = {"https://loja.tavrino.com.br/", "http://localhost:3000"};
  struct Case {
    const char* origin;  // nullptr: no Origin header
    const char* site;
    Access want;
  } cases[] = {
      {"https://loja.tavrino.com.br", "cross-site", Access::Serve},
      {"HTTPS://LOJA.TAVRINO.COM.BR", "", Access::Serve},
      {"http://localhost:3000", "same-site", Access::Serve},
      {"https://evil.example", "", Access::Forbid},
      {"https://loja.tavrino.com.br.evil.example", "", Access::Forbid},
      {"null", "", Access::Forbid},
      {nullptr, "", Access::Serve},  // curl, scripts
      {nullptr, "none", Access::Serve},
      {nullptr, "same-origin", Access::Serve},
      {nullptr, "cross-site", Access::Forbid},  // an image or a form of another site
      {nullptr, "same-site", Access::Forbid},
  };
  for (const auto& c : cases) {
    tavrino::RequestFacts f;
    f.has_host = true;
    f.host = "127.0.0.1:8081";
    f.has_origin = c.origin != nullptr;
    f.origin = c.origin ? c.origin : "";
    f.sec_fetch_site = c.site;
    EXPECT_EQ(tavrino::check_access(f, rules), c.want)
        << (c.origin ? c.origin : "(none)") << " " << c.site;
  }
  tavrino::RequestFacts foreign_host;
  foreign_host.has_host = true;
  foreign_host.host = "rebound.example:8081";
  foreign_host.has_origin = true;
  foreign_host.origin = "https://loja.tavrino.com.br";
  EXPECT_EQ(tavrino::check_access(foreign_host, rules), Access::Forbid);
}
