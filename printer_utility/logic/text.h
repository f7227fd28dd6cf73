// Text checks and conversions shared by the windows: port names, dotted addresses, the UTF-8 to
// single-byte conversion of file names and printed lines.
#pragma once

#include <array>
#include <string>

namespace printer_utility {

// "COM" (any case) followed by a decimal integer.
bool portaComValida(const std::string& text);
// "COM" and that integer without leading zeros; "" for a name that is not valid.
std::string normalizarPortaCom(const std::string& text);
// The number after the first three characters of a port name, low 16 bits; 0 when none.
int numeroPorta(const std::string& text);

// True when `ip` is not a dotted IPv4 address as a user must type it.
bool ipInvalido(const std::string& ip);

// Part 1 before the first point, parts 2 and 3 between the points, part 4 the rest.
std::array<std::string, 4> dividirPontos(const std::string& text);
std::string juntarPontos(const std::array<std::string, 4>& parts);

std::string utf8ParaLatin1(const std::string& text);

std::string trim(const std::string& text);
bool equalsIgnoreCase(const std::string& a, const std::string& b);
std::string toLower(std::string text);

}  // namespace printer_utility
