// The C exports: thin shells over one BalancaJ74 for the life of the library. Nothing thrown inside
// ever reaches the host; a failure is a 0 result.
#define J74_BUILDING
#include "J74.h"

#include "BalancaJ74.h"

namespace {

j74::BalancaJ74& balanca() {
  static j74::BalancaJ74 instance(j74::Environment::system());
  return instance;
}

template <typename F>
int guarded(F&& f) {
  try {
    return f();
  } catch (...) {
    return 0;
  }
}

}  // namespace

extern "C" {

J74_API int J74_CALL AbrePorta(int porta, int baud, int databits, int paridade) {
  return guarded([&] { return balanca().AbrePorta(porta, baud, databits, paridade); });
}

J74_API int J74_CALL FechaPorta(void) {
  return guarded([] { return balanca().FechaPorta(); });
}

J74_API int J74_CALL FechaPortaJ74(void) {
  return guarded([] { return balanca().FechaPorta(); });
}

J74_API int J74_CALL PegaPeso(int modo, char* peso, const char* pasta) {
  return guarded([&] { return balanca().PegaPeso(modo, peso, pasta); });
}

J74_API int J74_CALL PegaPesoJ74B(int modo, int variante, char* retorno, const char* pasta) {
  return guarded([&] { return balanca().PegaPesoJ74B(modo, variante, retorno, pasta); });
}

J74_API void J74_CALL VersaoDLL(char* versao) { j74::BalancaJ74::VersaoDLL(versao); }

}  // extern "C"
