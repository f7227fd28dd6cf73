// A real HTTP client (libcurl) for driving the running server in tests.
#pragma once

#include <string>
#include <utility>
#include <vector>

struct HttpReply {
  long status = 0;
  std::vector<std::pair<std::string, std::string>> headers;  // as received, in order
  std::string body;
  std::string error;  // libcurl's, when the request did not complete

  bool has(const std::string& name) const;
  std::string header(const std::string& name) const;
};

// method "HEAD" sends no body back; a non-empty body is sent as is (POST: form).
HttpReply http_request(const std::string& method, const std::string& url,
                       const std::vector<std::string>& headers = {}, const std::string& body = {});
