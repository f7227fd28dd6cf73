#include "receipt/receipt_job.h"

#include <array>

#include "printing/printer_output.h"

namespace tavrino {
namespace {

struct Token {
  std::string_view word;
  std::string_view escpos;
  std::string_view vortek;
};

using namespace std::string_view_literals;

// Line tokens and their bytes per family.
constexpr std::array<Token, 9> kTokens = {{
    {"ESC_INICIO_DE_LINHA", "\x1B\x61\x00\x10\x04\x01"sv, "\x1B\x61\x00\x10\x04\x01"sv},
    {"ESC_INICIO_DE_LINHA_CENTRALIZADO", "\x1B\x61\x01\x10\x04\x01\x1B\x21\x01"sv,
     "\x1B\x61\x01\x10\x04\x01\x1B\x21\x01"sv},
    {"ESC_INICIO_DE_LINHA_CENTRALIZADO_PEQ", "\x1B\x61\x01\x10\x04\x01\x1B\x21\x01"sv, ""sv},
    {"ESC_INICIO_DE_LINHA_DIREITA", "\x1B\x61\x02\x10\x04\x01\x1B\x21\x01"sv,
     "\x1B\x74\x08\x0F\x1B\x61\x02"sv},
    {"ESC_FIM_DE_LINHA", "\x1B\x21\x00\x0A"sv, "\x1B\x21\x00\x0A"sv},
    {"ESC_GUILHOTINA", "\x1D\x56\x41\x00\x1B\x61\x00\x10\x04\x01"sv, "\x1B\x69"sv},
    {"ESC_TXT_NORMAL", "\x1B\x21\x01"sv, "\x1B\x21\x01"sv},
    {"ESC_TXT_BOLD", "\x1B\x21\x08"sv, "\x1B\x45"sv},
    {"ESC_GAVETA_DINHEIRO", "\x1B\x70\x00\x19\xFA"sv, "\x1B\x70\x00\x19\xFA"sv},
}};

constexpr std::string_view kQrStart = "ESC_QRCODE_INICIO";
constexpr std::string_view kQrEnd = "ESC_QRCODE_FIM";

void append_u16(std::string& out, size_t n) {
  out.push_back(static_cast<char>(n & 0xFF));
  out.push_back(static_cast<char>((n >> 8) & 0xFF));
}

}  // namespace

PrinterFamily printer_family(std::string_view word) {
  return word == "VORTEK" ? PrinterFamily::Vortek : PrinterFamily::EscPos;
}

std::vector<std::string> markup_items(std::string_view markup) {
  std::string text;
  text.reserve(markup.size());
  for (size_t i = 0; i < markup.size(); ++i) {
    if (markup[i] == '\\' && i + 1 < markup.size() && markup[i + 1] == 'n') {
      text.push_back('\r');
      ++i;
    } else {
      text.push_back(markup[i]);
    }
  }

  std::vector<std::string> items;
  size_t p = 0;
  const size_t n = text.size();
  while (p < n) {
    if (text[p] == '"') {
      // A quoted string may span line breaks; without a closing quote it runs to the end.
      std::string item;
      ++p;
      while (p < n) {
        if (text[p] == '"') {
          if (p + 1 < n && text[p + 1] == '"') {
            item.push_back('"');
            p += 2;
            continue;
          }
          ++p;
          break;
        }
        item.push_back(text[p++]);
      }
      items.push_back(std::move(item));
    } else {
      const size_t start = p;
      while (p < n && text[p] != '\r') ++p;
      items.emplace_back(text.substr(start, p - start));
    }
    if (p < n && text[p] == '\r') {
      ++p;
      if (p == n) items.emplace_back();  // a break at the very end is one more, empty, item
    }
  }
  return items;
}

std::string qr_code_bytes(PrinterFamily family, std::string_view data) {
  std::string out;
  if (family == PrinterFamily::Vortek) {
    out += "\x1B\x61\x01"sv;
    out += "\x1D\x6B\x51\x02\x06\x08\x01"sv;
    append_u16(out, data.size());
    out += data;
  } else {
    out += "\x1D\x28\x6B\x04\x00\x31\x41\x32\x00"sv;  // model 2
    out += "\x1D\x28\x6B\x03\x00\x31\x43\x04"sv;      // module size 4
    out += "\x1D\x28\x6B\x03\x00\x31\x45\x30"sv;      // error correction L
    out += "\x1D\x28\x6B"sv;                          // store the data
    append_u16(out, data.size() + 3);
    out += "\x31\x50\x30"sv;
    out += data;
    out += "\x1D\x28\x6B\x03\x00\x31\x51\x30"sv;  // print it
  }
  return out;
}

std::string receipt_job(PrinterFamily family, std::string_view markup) {
  std::string job = "\x1B\x40";
  std::string qr_data;
  bool in_qr = false;
  for (const auto& item : markup_items(markup)) {
    const Token* token = nullptr;
    for (const auto& t : kTokens) {
      if (item == t.word) token = &t;
    }
    if (token) {
      job += family == PrinterFamily::Vortek ? token->vortek : token->escpos;
    } else if (item == kQrStart) {
      qr_data.clear();
      in_qr = true;
    } else if (item == kQrEnd) {
      if (qr_data.size() > kMaxQrBytes)
        throw CommandFailure("Valor do QR Code longo demais: " + std::to_string(qr_data.size()) +
                             " bytes (um QR Code comporta até " + std::to_string(kMaxQrBytes) +
                             ")");
      job += qr_code_bytes(family, qr_data);
      in_qr = false;
    } else if (in_qr) {
      qr_data = printer_bytes(item);
    } else {
      job += printer_bytes(item);
    }
  }
  return job;
}

Command imprimir_command(int share_ipp_port) {
  return [share_ipp_port](const RequestValues& values, CommandReply& reply) {
    const std::string& path = value_at(values, 2);
    check_printer_path(path);
    std::string job = receipt_job(printer_family(value_at(values, 1)), value_at(values, 3));
    job += "\r\n\r\n";
    print_raw(path, job, share_ipp_port);
    reply.text = "Impressao realizada com Sucesso!";
  };
}

}  // namespace tavrino
