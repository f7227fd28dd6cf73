#include "platform/download.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <mutex>
#include <system_error>

namespace platform {
namespace {

std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

void global_init() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct CurlDeleter {
  void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct UrlDeleter {
  void operator()(CURLU* u) const { curl_url_cleanup(u); }
};

// Where the body goes: memory or a file, with the size limit applied on the way.
struct Sink {
  std::string* memory = nullptr;
  std::ofstream* file = nullptr;
  std::uint64_t received = 0;
  std::uint64_t limit = 0;
  bool too_big = false;
  bool write_failed = false;
  bool discarding = false;  // the current answer is a redirect
};

// Status lines ("HTTP/1.1 302 Found") tell whether the body that follows is the one we want.
size_t on_header(char* data, size_t size, size_t count, void* user) {
  auto* sink = static_cast<Sink*>(user);
  const std::string line(data, size * count);
  if (line.rfind("HTTP/", 0) == 0) {
    const auto sp = line.find(' ');
    const int code = sp == std::string::npos ? 0 : std::atoi(line.c_str() + sp + 1);
    sink->discarding = code >= 300 && code < 400;
  }
  return size * count;
}

size_t on_body(char* data, size_t size, size_t count, void* user) {
  auto* sink = static_cast<Sink*>(user);
  const size_t n = size * count;
  if (sink->discarding) return n;
  if (sink->received + n > sink->limit) {
    sink->too_big = true;
    return 0;  // makes curl stop with CURLE_WRITE_ERROR
  }
  sink->received += n;
  if (sink->memory) {
    sink->memory->append(data, n);
  } else if (sink->file) {
    sink->file->write(data, static_cast<std::streamsize>(n));
    if (!*sink->file) {
      sink->write_failed = true;
      return 0;
    }
  }
  return n;
}

int on_progress(void* user, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t) {
  const auto* options = static_cast<const DownloadOptions*>(user);
  if (options->progress) {
    options->progress(static_cast<std::uint64_t>(now), static_cast<std::uint64_t>(total));
  }
  return 0;
}

void check_address(const std::string& url, const DownloadOptions& options) {
  const std::string host = url_host(url);
  if (host.empty()) throw DownloadError("Endereço de download inválido: " + url);
  if (!host_allowed(host, options.allowed_hosts)) {
    throw DownloadError("Endereço de download não permitido: " + host);
  }
}

// One transfer following redirects by hand, so that each hop is checked against the allowed hosts.
void fetch(const std::string& start_url, const DownloadOptions& options, Sink& sink) {
  global_init();
  std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
  if (!curl) throw DownloadError("Não foi possível iniciar o download.");

  std::string url = start_url;
  for (int hop = 0;; ++hop) {
    check_address(url, options);
    char error_text[CURL_ERROR_SIZE] = {};
    CURL* c = curl.get();
    curl_easy_reset(c);
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!options.extra_ca_file.empty()) {
      curl_easy_setopt(c, CURLOPT_CAINFO, options.extra_ca_file.c_str());
    }
    curl_easy_setopt(c, CURLOPT_TIMEOUT, options.timeout_seconds);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, options.connect_timeout_seconds);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, error_text);
    curl_easy_setopt(c, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(c, CURLOPT_USERAGENT, "Tavrino");
    curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options.max_bytes));
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, on_progress);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &options);

    // A redirect's body is thrown away: only the final answer reaches the sink.
    sink.discarding = false;
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, on_body);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &sink);
    curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, on_header);
    curl_easy_setopt(c, CURLOPT_HEADERDATA, &sink);

    const CURLcode rc = curl_easy_perform(c);
    long status = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    if (sink.too_big || rc == CURLE_FILESIZE_EXCEEDED) {
      throw DownloadError("O arquivo de " + url + " excede o tamanho máximo permitido.", status);
    }
    if (sink.write_failed) throw DownloadError("Falha ao gravar o arquivo baixado de " + url + ".");
    if (rc != CURLE_OK) {
      const std::string detail = error_text[0] ? error_text : curl_easy_strerror(rc);
      throw DownloadError("Falha no download de " + url + ": " + detail, status);
    }
    if (status >= 300 && status < 400) {
      char* location = nullptr;
      curl_easy_getinfo(c, CURLINFO_REDIRECT_URL, &location);
      if (!location) throw DownloadError("Redirecionamento sem destino em " + url + ".", status);
      if (hop >= options.max_redirects) {
        throw DownloadError("Redirecionamentos demais a partir de " + start_url + ".", status);
      }
      url = location;
      continue;
    }
    if (status >= 400) {
      throw DownloadError("Falha no download de " + url + ": HTTP " + std::to_string(status) + ".",
                          status);
    }
    return;
  }
}

}  // namespace

std::string url_host(const std::string& url) {
  std::unique_ptr<CURLU, UrlDeleter> u(curl_url());
  if (!u || curl_url_set(u.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK) return {};
  char* scheme = nullptr;
  char* host = nullptr;
  std::string result;
  if (curl_url_get(u.get(), CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
      curl_url_get(u.get(), CURLUPART_HOST, &host, 0) == CURLUE_OK) {
    const std::string s = lower(scheme);
    if (s == "http" || s == "https") result = lower(host);
  }
  curl_free(scheme);
  curl_free(host);
  return result;
}

bool host_allowed(const std::string& host, const std::vector<std::string>& allowed) {
  if (allowed.empty()) return true;
  const std::string h = lower(host);
  for (const auto& entry : allowed) {
    const std::string a = lower(entry);
    if (a.empty()) continue;
    if (a[0] == '.') {
      if (h == a.substr(1) ||
          (h.size() > a.size() && h.compare(h.size() - a.size(), a.size(), a) == 0))
        return true;
    } else if (h == a) {
      return true;
    }
  }
  return false;
}

std::string download_to_memory(const std::string& url, const DownloadOptions& options) {
  std::string body;
  Sink sink;
  sink.memory = &body;
  sink.limit = options.max_bytes;
  fetch(url, options, sink);
  return body;
}

void download_to_file(const std::string& url, const std::filesystem::path& dest,
                      const DownloadOptions& options) {
  auto part = dest;
  part += ".part";
  {
    std::ofstream out(part, std::ios::binary | std::ios::trunc);
    if (!out) throw DownloadError("Não foi possível criar o arquivo " + part.string() + ".");
    Sink sink;
    sink.file = &out;
    sink.limit = options.max_bytes;
    try {
      fetch(url, options, sink);
      out.flush();
      if (!out) throw DownloadError("Falha ao gravar o arquivo " + part.string() + ".");
    } catch (...) {
      out.close();
      std::error_code ec;
      std::filesystem::remove(part, ec);
      throw;
    }
  }
  std::error_code ec;
  std::filesystem::rename(part, dest, ec);
  if (ec) {
    std::filesystem::remove(part, ec);
    throw DownloadError("Não foi possível gravar o arquivo " + dest.string() + ".");
  }
}

}  // namespace platform
