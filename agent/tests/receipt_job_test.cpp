#include <gtest/gtest.h>

#include "printing/printer_output.h"
#include "receipt/receipt_job.h"

using tavrino::PrinterFamily;
using namespace std::string_literals;

namespace {

std::string hex(const std::string& s) {
  static const char* d = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : s) {
    if (!out.empty()) out += ' ';
    out += d[c >> 4];
    out += d[c & 15];
  }
  return out;
}

}  // namespace

TEST(ReceiptMarkup, Items) {
  struct Case {
    std::string markup;
    std::vector<std::string> want;
  } cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\\nb", {"a", "b"}},
      {"a\rb", {"a", "b"}},
      {"a\\n", {"a", ""}},  // a break at the end adds one empty item
      {"\\n", {"", ""}},
      {"a\\n\\nb", {"a", "", "b"}},
      {"a\nb", {"a\nb"}},        // LF is an ordinary character
      {"a\\tb\\", {"a\\tb\\"}},  // other backslashes stay
      {"\"a\"\"b\"", {"a\"b"}},
      {"\"ab\"cd\\nx", {"ab", "cd", "x"}},  // after the closing quote: an item of its own
      {"\"ab\"\\nx", {"ab", "x"}},
      {"\"a\\nb\"\\nc", {"a\rb", "c"}},  // a quoted string spans breaks
      {"\"\"", {""}},
      {"\"open", {"open"}},
      {"x\"y\"", {"x\"y\""}},  // a quote inside a line is text
  };
  for (const auto& c : cases) EXPECT_EQ(tavrino::markup_items(c.markup), c.want) << c.markup;
}

TEST(ReceiptMarkup, JobBytes) {
  const std::string qr300(300, 'q');
  struct Case {
    PrinterFamily family;
    std::string markup;
    std::string want;
  } cases[] = {
      {PrinterFamily::EscPos, "", "\x1B\x40"s},
      {PrinterFamily::EscPos, "ESC_INICIO_DE_LINHA\\nOla\\nESC_FIM_DE_LINHA",
       "\x1B\x40\x1B\x61\x00\x10\x04\x01Ola\x1B\x21\x00\x0A"s},
      {PrinterFamily::EscPos, "a\\nb",
       "\x1B\x40"
       "ab"s},  // no separator between text items
      {PrinterFamily::EscPos, "esc_fim_de_linha\\nESC_FIM_DE_LINHA ",
       "\x1B\x40"
       "esc_fim_de_linha"
       "ESC_FIM_DE_LINHA "s},
      {PrinterFamily::EscPos, "Pre\xC3\xA7o \xE2\x82\xAC \xE2\x86\x92 \xC2\x81",
       "\x1B\x40Pre\xE7o \x80 ? \x81"s},
      {PrinterFamily::EscPos, "\xC2\x80\xC2\x9F", "\x1B\x40\x80\x9F"s},  // %80..%9F of a GET
      // every token, both families
      {PrinterFamily::EscPos,
       "ESC_INICIO_DE_LINHA_CENTRALIZADO\\nESC_INICIO_DE_LINHA_CENTRALIZADO_PEQ\\n"
       "ESC_INICIO_DE_LINHA_DIREITA\\nESC_GUILHOTINA\\nESC_TXT_NORMAL\\nESC_TXT_BOLD\\n"
       "ESC_GAVETA_DINHEIRO",
       "\x1B\x40\x1B\x61\x01\x10\x04\x01\x1B\x21\x01\x1B\x61\x01\x10\x04\x01\x1B\x21\x01"
       "\x1B\x61\x02\x10\x04\x01\x1B\x21\x01\x1D\x56\x41\x00\x1B\x61\x00\x10\x04\x01"
       "\x1B\x21\x01\x1B\x21\x08\x1B\x70\x00\x19\xFA"s},
      {PrinterFamily::Vortek,
       "ESC_INICIO_DE_LINHA\\nESC_INICIO_DE_LINHA_CENTRALIZADO\\n"
       "ESC_INICIO_DE_LINHA_CENTRALIZADO_PEQ\\nESC_INICIO_DE_LINHA_DIREITA\\nESC_FIM_DE_LINHA\\n"
       "ESC_GUILHOTINA\\nESC_TXT_NORMAL\\nESC_TXT_BOLD\\nESC_GAVETA_DINHEIRO",
       "\x1B\x40\x1B\x61\x00\x10\x04\x01\x1B\x61\x01\x10\x04\x01\x1B\x21\x01"
       "\x1B\x74\x08\x0F\x1B\x61\x02\x1B\x21\x00\x0A\x1B\x69\x1B\x21\x01\x1B\x45"
       "\x1B\x70\x00\x19\xFA"s},
      // QR: only the last text item of a block counts; tokens inside still print
      {PrinterFamily::EscPos, "ESC_QRCODE_INICIO\\nxx\\nESC_TXT_BOLD\\nabc\\nESC_QRCODE_FIM",
       "\x1B\x40\x1B\x21\x08"
       "\x1D\x28\x6B\x04\x00\x31\x41\x32\x00\x1D\x28\x6B\x03\x00\x31\x43\x04"
       "\x1D\x28\x6B\x03\x00\x31\x45\x30\x1D\x28\x6B\x06\x00\x31\x50\x30"
       "abc"
       "\x1D\x28\x6B\x03\x00\x31\x51\x30"s},
      {PrinterFamily::Vortek, "ESC_QRCODE_INICIO\\nabc\\nESC_QRCODE_FIM",
       "\x1B\x40\x1B\x61\x01\x1D\x6B\x51\x02\x06\x08\x01\x03\x00"
       "abc"s},
      // an end without a start: the previous block's data, or none
      {PrinterFamily::Vortek, "ESC_QRCODE_FIM",
       "\x1B\x40\x1B\x61\x01\x1D\x6B\x51\x02\x06\x08\x01\x00\x00"s},
      {PrinterFamily::Vortek, "ESC_QRCODE_INICIO\\nab\\nESC_QRCODE_FIM\\nt\\nESC_QRCODE_FIM",
       "\x1B\x40\x1B\x61\x01\x1D\x6B\x51\x02\x06\x08\x01\x02\x00"
       "ab"
       "t"
       "\x1B\x61\x01\x1D\x6B\x51\x02\x06\x08\x01\x02\x00"
       "ab"s},
      // a start without an end swallows the rest
      {PrinterFamily::EscPos, "a\\nESC_QRCODE_INICIO\\nb\\nc",
       "\x1B\x40"
       "a"s},
      {PrinterFamily::Vortek, "ESC_QRCODE_INICIO\\n" + qr300 + "\\nESC_QRCODE_FIM",
       "\x1B\x40\x1B\x61\x01\x1D\x6B\x51\x02\x06\x08\x01\x2C\x01"s + qr300},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(hex(tavrino::receipt_job(c.family, c.markup)), hex(c.want)) << c.markup;
  }
}

TEST(ReceiptMarkup, EscPosQrLengthOf300Bytes) {
  const auto bytes = tavrino::qr_code_bytes(PrinterFamily::EscPos, std::string(300, 'q'));
  // store command: 1D 28 6B pL pH 31 50 30, after the three fixed commands (9 + 8 + 8 bytes)
  ASSERT_GT(bytes.size(), 30u);
  EXPECT_EQ(hex(bytes.substr(25, 8)), "1D 28 6B 2F 01 31 50 30");
}

TEST(ReceiptMarkup, QrValueLongerThanAQrCodeHoldsIsRefused) {
  for (const auto family : {PrinterFamily::EscPos, PrinterFamily::Vortek}) {
    const auto markup = [](size_t n) {
      return "ESC_QRCODE_INICIO\\n" + std::string(n, 'q') + "\\nESC_QRCODE_FIM";
    };
    EXPECT_NE(tavrino::receipt_job(family, markup(tavrino::kMaxQrBytes))
                  .find(std::string(tavrino::kMaxQrBytes, 'q')),
              std::string::npos);
    for (const size_t n : {tavrino::kMaxQrBytes + 1, size_t{65536 + 10}}) {
      try {
        tavrino::receipt_job(family, markup(n));
        ADD_FAILURE() << n << " bytes of QR value accepted";
      } catch (const tavrino::CommandFailure& e) {
        EXPECT_EQ(std::string(e.what()), "Valor do QR Code longo demais: " + std::to_string(n) +
                                             " bytes (um QR Code comporta at\xC3\xA9 2953)");
      }
    }
  }
}

TEST(ReceiptMarkup, FamilyWord) {
  EXPECT_EQ(tavrino::printer_family("VORTEK"), PrinterFamily::Vortek);
  for (const char* w : {"", "vortek", "VORTEK ", "EPSON"})
    EXPECT_EQ(tavrino::printer_family(w), PrinterFamily::EscPos) << w;
}

TEST(PrinterPath, AcceptedAndRefused) {
  struct Case {
    const char* path;
    bool ok;
  } cases[] = {
      {"\\\\caixa\\termica", true},
      {"//caixa/termica", true},
      {"\\\\192.168.0.5/EPSON TM", true},
      {"COM1", true},
      {"lpt9", true},
      {"COM0", false},
      {"COM10", false},
      {"C:\\x.txt", false},
      {"/etc/passwd", false},
      {"\\\\caixa\\termica\\x", false},  // a third component
      {"\\\\caixa\\..", false},
      {"\\\\..\\x", false},
      {"\\\\.\\PhysicalDrive0", false},
      {"\\\\?\\C:", false},
      {"\\\\caixa\\a:stream", false},
      {"\\\\caixa", false},
      {"\\\\\\x", false},
      {"", false},
      {"..", false},
  };
  for (const auto& c : cases) {
    if (c.ok) {
      EXPECT_NO_THROW(tavrino::check_printer_path(c.path)) << c.path;
    } else {
      EXPECT_THROW(tavrino::check_printer_path(c.path), tavrino::CommandFailure) << c.path;
    }
  }
}
