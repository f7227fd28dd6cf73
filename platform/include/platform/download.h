// HTTP(S) downloads through libcurl, for the agent and the updater: TLS verified, a time limit, a
// size limit, and redirects followed only to allowed hosts.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace platform {

struct DownloadOptions {
  long timeout_seconds = 300;  // whole transfer
  long connect_timeout_seconds = 20;
  std::uint64_t max_bytes = 64ull << 20;
  // Hosts the address and every redirect may name (case-insensitive). An entry starting with "."
  // also admits its subdomains (".example.com"). Empty: any host.
  std::vector<std::string> allowed_hosts;
  int max_redirects = 5;
  std::string extra_ca_file;  // trusted besides the system's store (a shop's own CA, tests)
  // Called now and then with the bytes received and the expected total (0 when unknown).
  std::function<void(std::uint64_t received, std::uint64_t total)> progress;
};

class DownloadError : public std::runtime_error {
 public:
  DownloadError(const std::string& message, long http_status = 0)
      : std::runtime_error(message), http_status_(http_status) {}
  long http_status() const { return http_status_; }

 private:
  long http_status_;
};

// Host part of an http or https address, lower case; empty when the address is not one.
std::string url_host(const std::string& url);

// True when the host is allowed by the list (see DownloadOptions::allowed_hosts).
bool host_allowed(const std::string& host, const std::vector<std::string>& allowed);

// Fetches the address into memory. Throws DownloadError with a clear message on any failure,
// HTTP statuses of 400 and above included.
std::string download_to_memory(const std::string& url, const DownloadOptions& options = {});

// Fetches the address into dest. The bytes go to a temporary file beside dest, renamed over it only
// when the whole body has arrived, so a failed download never leaves a half file behind.
void download_to_file(const std::string& url, const std::filesystem::path& dest,
                      const DownloadOptions& options = {});

}  // namespace platform
