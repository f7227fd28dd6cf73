// The library's one export. Nothing may escape into the host: every failure ends up as text in the
// caller's buffer.
#include <cstring>
#include <exception>
#include <string>

#include "credit_query.h"
#include "credquery/credquery.h"

extern "C" CREDQUERY_API char* CREDQUERY_CALL ConsKredina(char* buffer) {
  if (!buffer) return buffer;
  std::string result;
  try {
    result = credquery::consult(buffer);
  } catch (const std::exception& e) {
    result = std::string("Erro [1] na consulta. Falha interna: ") + e.what();
  } catch (...) {
    result = "Erro [1] na consulta. Falha interna.";
  }
  std::memcpy(buffer, result.data(), result.size());
  buffer[result.size()] = '\0';
  return buffer;
}
