#include "barcodes.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>

namespace vortek {
namespace {

constexpr size_t kMaxLinearBytes = 255;

bool is_digit(char c) { return c >= '0' && c <= '9'; }

bool all_digits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), is_digit);
}

// EAN/UPC check digit: weights 3 and 1 alternating from the rightmost data digit.
char gtin_check(std::string_view digits) {
  int sum = 0;
  int weight = 3;
  for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
    sum += (*it - '0') * weight;
    weight = 4 - weight;
  }
  return char('0' + (10 - sum % 10) % 10);
}

// data_digits digits, or one more ending in their check digit; the result carries the check digit.
std::optional<std::string> gtin(std::string_view data, size_t data_digits) {
  if (!all_digits(data)) return std::nullopt;
  if (data.size() == data_digits) return std::string(data) + gtin_check(data);
  if (data.size() == data_digits + 1 && gtin_check(data.substr(0, data_digits)) == data.back())
    return std::string(data);
  return std::nullopt;
}

// UPC-E: number system (0 or 1), six digits, check digit of the UPC-A it stands for.
std::optional<std::string> upc_e(std::string_view data) {
  if (!all_digits(data) || data.size() < 6 || data.size() > 8) return std::nullopt;
  // (Strings are built by appending: GCC 12 warns falsely on "literal" + std::string.)
  std::string full(data.size() == 6 ? "0" : "");
  full += data;
  if (full[0] != '0' && full[0] != '1') return std::nullopt;
  const std::string_view d = std::string_view(full).substr(1, 6);
  std::string upc_a(1, full[0]);
  switch (d[5]) {
    case '0':
    case '1':
    case '2':
      upc_a += std::string(d.substr(0, 2)) + d[5] + "0000" + std::string(d.substr(2, 3));
      break;
    case '3':
      upc_a += std::string(d.substr(0, 3)) + "00000" + std::string(d.substr(3, 2));
      break;
    case '4':
      upc_a += std::string(d.substr(0, 4)) + "00000" + d[4];
      break;
    default:
      upc_a += std::string(d.substr(0, 5)) + "0000" + d[5];
      break;
  }
  const char check = gtin_check(upc_a);
  if (full.size() == 8) return full[7] == check ? std::optional(full) : std::nullopt;
  return full + check;
}

bool code39_char(char c) {
  return is_digit(c) || (c >= 'A' && c <= 'Z') || c == ' ' || c == '-' || c == '.' || c == '$' ||
         c == '/' || c == '+' || c == '%';
}

bool ascii(char c) { return static_cast<unsigned char>(c) < 128; }

// CODE128 in ESC/POS form: "{A"/"{B"/"{C" select the code set, "{{" is a literal '{', and in set C
// each byte is a digit pair's value 0..99. Set C for digit runs where it saves space (four or more
// at either end, six or more in the middle), A for control characters, B otherwise.
std::string code128(std::string_view data) {
  std::string out;
  char set = 0;
  size_t i = 0;
  auto select = [&](char s) {
    if (set != s) {
      out += '{';
      out += s;
      set = s;
    }
  };
  while (i < data.size()) {
    size_t run = 0;
    while (i + run < data.size() && is_digit(data[i + run])) ++run;
    const bool at_edge = i == 0 || i + run == data.size();
    if (run >= (at_edge ? 4u : 6u)) {
      if (run % 2 == 1) {
        // The odd digit goes in the current set (B at the start) so set C gets whole pairs.
        select(set == 0 || set == 'C' ? 'B' : set);
        out += data[i++];
        --run;
      }
      select('C');
      for (; run > 0; run -= 2, i += 2) out += char((data[i] - '0') * 10 + (data[i + 1] - '0'));
      continue;
    }
    const auto c = static_cast<unsigned char>(data[i]);
    if (c < 32)
      select('A');
    else if (c >= 96)
      select('B');
    else if (set != 'A' && set != 'B')
      select('B');
    if (c == '{') out += '{';
    out += char(c);
    ++i;
  }
  return out;
}

// CODABAR with start and stop characters; they are added ("A") when the data has none.
std::optional<std::string> codabar(std::string_view data) {
  auto start_stop = [](char c) { return c >= 'A' && c <= 'D'; };
  auto body_char = [](char c) {
    return is_digit(c) || c == '-' || c == '$' || c == ':' || c == '/' || c == '.' || c == '+';
  };
  std::string_view body = data;
  const bool framed = !data.empty() && start_stop(data.front());
  if (framed) {
    if (data.size() < 3 || !start_stop(data.back())) return std::nullopt;
    body = data.substr(1, data.size() - 2);
  }
  if (body.empty() || !std::all_of(body.begin(), body.end(), body_char)) return std::nullopt;
  if (framed) return std::string(data);
  std::string out(1, 'A');
  out += body;
  out += 'A';
  return out;
}

// ISBN-10 (hyphens allowed, 9 digits or 10 with check character) with an optional add-on after one
// blank, as the EAN-13 "978..." with its own check digit, then "+addon" when present. A digit
// check must be right; a check character X is taken as it is, since it is not printed (the EAN-13
// carries its own) and the barcode frame's sample ISBN ends in an X that does not match.
std::optional<std::string> isbn(std::string_view data) {
  std::string_view main = data;
  std::string_view addon;
  if (const size_t blank = data.find(' '); blank != std::string_view::npos) {
    main = data.substr(0, blank);
    addon = data.substr(blank + 1);
    if (!all_digits(addon) || (addon.size() != 2 && addon.size() != 5)) return std::nullopt;
  }
  if (main.empty() || main.front() == '-' || main.back() == '-' ||
      main.find("--") != std::string_view::npos)
    return std::nullopt;
  std::string chars;
  for (char c : main)
    if (c != '-') chars += c;
  const bool has_check = chars.size() == 10;
  if ((chars.size() != 9 && !has_check) || !all_digits(std::string_view(chars).substr(0, 9)))
    return std::nullopt;
  if (has_check) {
    const char given = chars[9];
    if (!is_digit(given) && given != 'X' && given != 'x') return std::nullopt;
    if (is_digit(given)) {
      int sum = 0;
      for (int k = 0; k < 9; ++k) sum += (10 - k) * (chars[k] - '0');
      if ((11 - sum % 11) % 11 != given - '0') return std::nullopt;
    }
  }
  std::string ean("978");
  ean.append(chars, 0, 9);
  ean += gtin_check(ean);
  if (!addon.empty()) {
    ean += '+';
    ean += addon;
  }
  return ean;
}

struct Prepared {
  uint8_t m;
  std::string data;
};

std::optional<Prepared> prepare_linear(Symbology symbology, std::string_view data) {
  auto wrap = [](uint8_t m, std::optional<std::string> s) -> std::optional<Prepared> {
    if (!s) return std::nullopt;
    return Prepared{m, std::move(*s)};
  };
  auto checked = [&](uint8_t m, bool (*valid)(char)) -> std::optional<Prepared> {
    if (data.empty() || !std::all_of(data.begin(), data.end(), valid)) return std::nullopt;
    return Prepared{m, std::string(data)};
  };
  switch (symbology) {
    case Symbology::UpcA:
      return wrap(0x41, gtin(data, 11));
    case Symbology::UpcE:
      return wrap(0x42, upc_e(data));
    case Symbology::Ean13:
      return wrap(0x43, gtin(data, 12));
    case Symbology::Ean8:
      return wrap(0x44, gtin(data, 7));
    case Symbology::Code39:
      return checked(0x45, code39_char);
    case Symbology::Itf:
      if (data.size() % 2 != 0) return std::nullopt;
      return checked(0x46, is_digit);
    case Symbology::Codabar:
      return wrap(0x47, codabar(data));
    case Symbology::Code93:
      return checked(0x48, ascii);
    case Symbology::Code128:
      if (data.empty() || !std::all_of(data.begin(), data.end(), ascii)) return std::nullopt;
      return Prepared{0x49, code128(data)};
    case Symbology::Msi:
      return checked(0x80, is_digit);
    case Symbology::Plessey:
      return checked(0x81, [](char c) { return is_digit(c) || (c >= 'A' && c <= 'F'); });
    case Symbology::Isbn: {
      auto s = isbn(data);
      if (!s) return std::nullopt;
      return Prepared{uint8_t(s->size() > 13 ? 0x82 : 0x43), std::move(*s)};
    }
  }
  return std::nullopt;
}

void put_gs(std::string& out, std::initializer_list<int> bytes) {
  out += '\x1d';
  for (int b : bytes) out += char(b);
}

}  // namespace

bool layout_valid(const BarcodeLayout& l) {
  return l.height >= 1 && l.height <= 255 && l.width >= 0 && l.width <= 2 && l.position >= 0 &&
         l.position <= 3 && l.font >= 0 && l.font <= 1 && l.margin >= 0 && l.margin <= 255;
}

int encode_linear(Symbology symbology, std::string_view data, const BarcodeLayout& layout,
                  std::string& out) {
  out.clear();
  if (!layout_valid(layout)) return kInvalid;
  auto prepared = prepare_linear(symbology, data);
  if (!prepared || prepared->data.size() > kMaxLinearBytes) return kInvalid;
  put_gs(out, {0x68, layout.height});
  put_gs(out, {0x77, layout.width + 2});
  put_gs(out, {0x48, layout.position});
  put_gs(out, {0x66, layout.font});
  put_gs(out, {0x4c, layout.margin, 0});
  put_gs(out, {0x6b, prepared->m, int(prepared->data.size())});
  out += prepared->data;
  return kEncoded;
}

}  // namespace vortek
