#include "label/label_job.h"

#include "printing/printer_output.h"

namespace tavrino {

std::string label_printer_path(std::string_view host, std::string_view share) {
  if (!share_component_ok(host, true) || !share_component_ok(share, false)) {
    throw CommandFailure("Nome de impressora recusado: host '" + std::string(host) +
                         "', compartilhamento '" + std::string(share) + "'");
  }
  return "\\\\" + std::string(host) + "\\" + std::string(share);
}

std::vector<std::string> label_lines(std::string_view text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    auto cut = text.find(';', start);
    if (cut == std::string_view::npos) cut = text.size();
    lines.emplace_back(text.substr(start, cut - start));
    start = cut + 1;
  }
  return lines;
}

std::string label_job(std::string_view lines, std::string_view temperature_line,
                      std::string_view closing_line) {
  std::string job;
  auto line = [&job](std::string_view utf8) {
    job += printer_bytes(utf8);
    job += "\r\n";
  };
  line("\x02L");
  line("\x02m");
  line("D11");
  line("c0050");
  line(temperature_line);
  for (const auto& l : label_lines(lines)) line(l);
  line(closing_line);
  line(
      "\x02"
      "E");
  line(
      "\x02"
      "f320");
  line("\u2192");  // no arrow in code page 1252: the printer gets "?"
  return job;
}

Command imprimir_argox_command(int share_ipp_port) {
  return [share_ipp_port](const RequestValues& values, CommandReply& reply) {
    const std::string path = label_printer_path(value_at(values, 3), value_at(values, 2));
    reply.argox_printer = path;
    reply.argox_temperature = value_at(values, 4);
    print_raw(path, label_job(value_at(values, 1), value_at(values, 4), value_at(values, 5)),
              share_ipp_port);
    reply.text = "Impressao de Etiquetas realizada com Sucesso!";
  };
}

}  // namespace tavrino
