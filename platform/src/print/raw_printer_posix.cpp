#include <cups/cups.h>
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <thread>

#include "platform/device_map.h"
#include "platform/raw_printer.h"

namespace platform {
namespace {

[[noreturn]] void fail(std::string_view path, const std::string& reason) {
  throw RawPrintError("Não foi possível imprimir em " + std::string(path) + ": " + reason);
}

struct FdCloser {
  int fd;
  ~FdCloser() {
    if (fd >= 0) ::close(fd);
  }
};

// A terminal would turn LF into CR LF and wait for carrier; a printer on a serial line gets
// the bytes raw, at whatever speed the port is set to.
void make_raw_terminal(int fd) {
  termios t{};
  if (::tcgetattr(fd, &t) != 0) return;
  ::cfmakeraw(&t);
  t.c_cflag |= CLOCAL | CREAD;
  ::tcsetattr(fd, TCSANOW, &t);
}

// Waits until the port has sent what it holds. tcdrain has no time limit: a printer holding its
// line busy (out of paper, with hardware flow control) would keep the command, and every command
// after it, waiting for ever.
bool drain_terminal(int fd, std::chrono::steady_clock::time_point deadline) {
  for (;;) {
    int queued = 0;
    if (::ioctl(fd, TIOCOUTQ, &queued) != 0 || queued <= 0) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

void write_file(std::string_view name, std::string_view bytes, const RawPrintOptions& options) {
  // A port must exist: a device map entry whose device is gone must not become a new file.
  const bool port = parse_dos_device(name).has_value();
  const std::string path = device_path(name);
  const int fd =
      ::open(path.c_str(),
             O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC | (port ? 0 : O_CREAT | O_TRUNC), 0666);
  if (fd < 0) fail(name, std::strerror(errno));
  FdCloser closer{fd};
  if (::isatty(fd)) make_raw_terminal(fd);

  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::seconds(options.timeout_seconds);
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
      fail(name, std::strerror(errno));
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) fail(name, "tempo esgotado enviando os dados");
    pollfd p{fd, POLLOUT, 0};
    ::poll(&p, 1, static_cast<int>(left.count()));
  }
  if (::isatty(fd) && !drain_terminal(fd, deadline)) {
    ::tcflush(fd, TCOFLUSH);  // so that closing does not wait for the stuck bytes either
    fail(name, "tempo esgotado enviando os dados");
  }
  const int fd_to_close = closer.fd;
  closer.fd = -1;
  if (::close(fd_to_close) != 0 && errno != EINTR) fail(name, std::strerror(errno));
}

struct HttpCloser {
  void operator()(http_t* h) const { httpClose(h); }
};
struct IppDeleter {
  void operator()(ipp_t* i) const { ippDelete(i); }
};

// Why the last request failed: the server's own words, or what happened to the connection.
std::string last_failure(http_t* http, const std::string& host) {
  const char* text = cupsLastErrorString();
  if (text && *text) return text;
  const int err = httpError(http);
  if (err && err != EPIPE && err != ECONNRESET) return std::strerror(err);
  return "o computador " + host + " encerrou a conexão sem responder";
}

void write_share(std::string_view path, const PrinterShare& target, std::string_view bytes,
                 const RawPrintOptions& options) {
  char uri[1024];
  if (httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, target.host.c_str(),
                       options.ipp_port, "/printers/%s", target.share.c_str()) < HTTP_URI_STATUS_OK)
    fail(path, "nome de impressora inválido");
  // The request line gets the resource as it is: the library encodes it on the way out, and an
  // encoded one would be encoded twice ("EPSON TM-T20" as EPSON%2520TM-T20).
  const std::string resource = "/printers/" + target.share;

  std::unique_ptr<http_t, HttpCloser> http(
      httpConnect2(target.host.c_str(), options.ipp_port, nullptr, AF_UNSPEC,
                   HTTP_ENCRYPTION_IF_REQUESTED, 1, options.timeout_seconds * 1000, nullptr));
  if (!http) fail(path, "o computador " + target.host + " não respondeu");
  httpSetTimeout(http.get(), options.timeout_seconds, nullptr, nullptr);

  std::unique_ptr<ipp_t, IppDeleter> request(ippNewRequest(IPP_OP_PRINT_JOB));
  ippAddString(request.get(), IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
  ippAddString(request.get(), IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
               cupsUser());
  ippAddString(request.get(), IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr,
               options.job_name.c_str());
  // Only the raw type passes the queue untouched; octet-stream would be held for detection.
  ippAddString(request.get(), IPP_TAG_OPERATION, IPP_TAG_MIMETYPE, "document-format", nullptr,
               "application/vnd.cups-raw");

  // Chunked: cupsd 2.4 rejects this request with a fixed length ("IPP read error").
  http_status_t status =
      cupsSendRequest(http.get(), request.get(), resource.c_str(), CUPS_LENGTH_VARIABLE);
  if (status == HTTP_STATUS_CONTINUE && !bytes.empty())
    status = cupsWriteRequestData(http.get(), bytes.data(), bytes.size());
  if (status != HTTP_STATUS_CONTINUE) fail(path, last_failure(http.get(), target.host));
  std::unique_ptr<ipp_t, IppDeleter> response(cupsGetResponse(http.get(), resource.c_str()));
  if (!response || cupsLastError() > IPP_STATUS_OK_CONFLICTING)
    fail(path, last_failure(http.get(), target.host));
}

}  // namespace

void write_raw(std::string_view path, std::string_view bytes, const RawPrintOptions& options) {
  if (auto share = parse_printer_share(path)) {
    write_share(path, *share, bytes, options);
  } else {
    write_file(path, bytes, options);
  }
}

}  // namespace platform
