#include "update_check.h"

#include <fstream>
#include <iterator>
#include <system_error>

namespace tavrino::window {
namespace fs = std::filesystem;

int compare_version_text(const std::string& a, const std::string& b) {
  // std::string compares char by char as unsigned codes; a proper prefix is the smaller.
  const int c = a.compare(b);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

std::string first_line(const std::string& text) {
  std::string_view v(text);
  if (v.substr(0, 3) == "\xEF\xBB\xBF") v.remove_prefix(3);
  return std::string(v.substr(0, v.find_first_of("\r\n")));
}

std::string read_first_line(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return {};
  return first_line(std::string(std::istreambuf_iterator<char>(in), {}));
}

namespace {

void remove_quietly(const fs::path& p) {
  std::error_code ec;
  fs::remove(p, ec);
}

fs::path with_suffix(const fs::path& p, const std::string& suffix) {
  fs::path r = p;
  r += suffix;
  return r;
}

// Fetches the program and its detached signature under a temporary name, and puts both in place
// only once the signature holds, so an unverified program never sits where it would be started.
platform::CodeSignatureResult fetch_verified(const std::string& url, const fs::path& dest,
                                             const std::string& signature_suffix,
                                             UpdateServices& services) {
  const fs::path temp = with_suffix(dest, ".novo");
  services.download(url, temp);
  if (!signature_suffix.empty()) {
    services.download(url + signature_suffix, with_suffix(temp, signature_suffix));
  }
  auto result = services.verify(temp);
  std::error_code ec;
  if (result.valid) {
    if (!signature_suffix.empty()) {
      fs::rename(with_suffix(temp, signature_suffix), with_suffix(dest, signature_suffix), ec);
    }
    if (!ec) fs::rename(temp, dest, ec);
    if (ec) {
      result.valid = false;
      result.message = "Não foi possível gravar " + dest.string() + ": " + ec.message();
    }
  }
  if (!result.valid) {
    remove_quietly(temp);
    if (!signature_suffix.empty()) remove_quietly(with_suffix(temp, signature_suffix));
  }
  return result;
}

}  // namespace

UpdateCheckResult run_update_check(const UpdatePaths& paths, UpdateServices& services,
                                   MessageBoxes& boxes) {
  if (!services.download(paths.version_url(), paths.online_version())) {
    boxes.message(texts::kVersionDownloadFailed);
    return UpdateCheckResult::version_download_failed;
  }
  boxes.message(texts::kVersionDownloaded);
  const std::string online = read_first_line(paths.online_version());

  std::error_code ec;
  if (!fs::exists(paths.installed_version(), ec)) {
    std::ofstream(paths.installed_version(), std::ios::binary) << "1.0";
  }
  const std::string installed = read_first_line(paths.installed_version());
  if (compare_version_text(installed, online) >= 0) {
    boxes.message(texts::kUpToDate);
    return UpdateCheckResult::up_to_date;
  }
  boxes.message(texts::kOlderVersion);

  const fs::path updater = paths.updater();
  platform::CodeSignatureResult check;
  if (!fs::exists(updater, ec)) {
    boxes.message(texts::kUpdaterMissing);
    check = fetch_verified(paths.updater_url(), updater, paths.signature_suffix, services);
  } else {
    check = services.verify(updater);
    if (!check.valid) {
      // Dropped, so that the next check fetches a fresh copy instead of failing forever.
      remove_quietly(updater);
      if (!paths.signature_suffix.empty()) {
        remove_quietly(with_suffix(updater, paths.signature_suffix));
      }
    }
  }
  if (!check.valid) {
    std::string text = texts::kUpdaterRefused;
    if (!check.message.empty()) text += "\r\n" + check.message;
    boxes.message(text);
    return UpdateCheckResult::updater_refused;
  }
  services.start(updater);
  return UpdateCheckResult::updater_started;
}

}  // namespace tavrino::window
