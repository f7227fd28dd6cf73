#include "server/request_values.h"

#include "platform/cp1252.h"

namespace tavrino {
namespace {

int hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string lower(std::string_view s) {
  std::string out(s);
  for (auto& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// %XX to its byte (and "+" to blank when `plus` is set); a "%" without two hex digits stays
// as it is.
std::string unescape(std::string_view piece, bool plus = true) {
  std::string out;
  out.reserve(piece.size());
  for (size_t i = 0; i < piece.size(); ++i) {
    const char c = piece[i];
    if (plus && c == '+') {
      out.push_back(' ');
    } else if (c == '%' && i + 2 < piece.size() && hex(piece[i + 1]) >= 0 &&
               hex(piece[i + 2]) >= 0) {
      out.push_back(static_cast<char>(hex(piece[i + 1]) * 16 + hex(piece[i + 2])));
      i += 2;
    } else {
      out.push_back(c);
    }
  }
  return out;
}

}  // namespace

const std::string& value_at(const RequestValues& values, size_t i) {
  static const std::string empty;
  return i < values.size() ? values[i] : empty;
}

std::string decode_charset(std::string_view bytes, std::string_view charset) {
  const auto cs = lower(charset);
  if (cs == "utf-8" || cs == "utf8") return std::string(bytes);
  if (cs == "windows-1252" || cs == "cp1252" || cs == "x-cp1252")
    return platform::cp1252_to_utf8(bytes);
  return platform::latin1_to_utf8(bytes);
}

std::string content_type_charset(std::string_view content_type) {
  size_t pos = content_type.find(';');
  while (pos != std::string_view::npos) {
    const auto next = content_type.find(';', pos + 1);
    auto param = trim(content_type.substr(
        pos + 1, next == std::string_view::npos ? std::string_view::npos : next - pos - 1));
    const auto eq = param.find('=');
    if (eq != std::string_view::npos && lower(trim(param.substr(0, eq))) == "charset") {
      auto value = trim(param.substr(eq + 1));
      if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
        value = value.substr(1, value.size() - 2);
      return lower(value);
    }
    pos = next;
  }
  return {};
}

bool is_form_content_type(std::string_view content_type) {
  return lower(trim(content_type.substr(0, content_type.find(';')))) ==
         "application/x-www-form-urlencoded";
}

RequestValues parse_values(std::string_view text, std::string_view charset) {
  RequestValues values;
  size_t start = 0;
  while (start < text.size()) {
    auto end = text.find('&', start);
    if (end == std::string_view::npos) end = text.size();
    const auto entry = decode_charset(unescape(text.substr(start, end - start)), charset);
    const auto eq = entry.find('=');
    values.push_back(eq == std::string::npos ? std::string() : entry.substr(eq + 1));
    start = end + 1;
  }
  return values;
}

std::string target_path(std::string_view target) {
  return unescape(target.substr(0, target.find('?')), false);
}

RequestValues request_values(std::string_view target, std::string_view content_type,
                             std::string_view body) {
  const auto q = target.find('?');
  std::string_view query = q == std::string_view::npos ? std::string_view() : target.substr(q + 1);
  const auto hash = query.find('#');
  if (hash != std::string_view::npos) query = query.substr(0, hash);

  // Each text is split on its own: a trailing "&" of the body adds no entry before the query's.
  const auto charset = content_type_charset(content_type);
  RequestValues values;
  if (is_form_content_type(content_type)) values = parse_values(body, charset);
  for (auto& v : parse_values(query, charset)) values.push_back(std::move(v));
  return values;
}

}  // namespace tavrino
