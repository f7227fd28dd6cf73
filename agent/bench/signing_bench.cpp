// Signing one invoice against one raw RSA-2048 signature with the same key, in the same run: a
// software key, and the same key on a SoftHSM2 token through libp11.
#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <sstream>

#include "invoice_signer.h"
#include "pkcs11_store.h"
#include "support/test_pki.h"

using namespace tavrino;

namespace {

struct Fixture {
  testkit::TestIdentity company =
      testkit::make_identity("COMERCIO DE PECAS SAO JOAO LTDA", "11222333000181", 0x3C3C);
  testkit::SoftHsmToken token;
  certificate::Pkcs11Store store{{{testkit::SoftHsmToken::kModule}, {}}};
  signing::NfceUrlTable urls = signing::NfceUrlTable::load(TAVRINO_NFCE_URLS);
  std::string nfe55 = read(TAVRINO_TEST_DATA "/nfe55.xml");
  std::string nfce65 = read(TAVRINO_TEST_DATA "/nfce65.xml");

  Fixture() { token.import(company, "01"); }

  static std::string read(const char* path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::unique_ptr<certificate::SigningKey> key(bool on_token) {
    return on_token ? store.open_signing_key(company.serial_hex, testkit::SoftHsmToken::kPin)
                    : certificate::make_software_key(company.key.get(), company.cert.get());
  }
};

// Made on first use and ended by main: unloading the token module from an exit handler would run
// after the module's own statics are gone.
std::unique_ptr<Fixture> g_fixture;
Fixture& fixture() {
  if (!g_fixture) g_fixture = std::make_unique<Fixture>();
  return *g_fixture;
}

// Arguments: 0 software key, 1 token key.
void BM_RawRsaSha1Sign(benchmark::State& state) {
  auto key = fixture().key(state.range(0) == 1);
  const std::string data(600, 'x');  // about the size of a canonical SignedInfo
  std::string sig(256, '\0');
  for (auto _ : state) {
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> md(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    size_t len = sig.size();
    if (EVP_DigestSignInit(md.get(), nullptr, EVP_sha1(), nullptr, key->private_key()) != 1 ||
        EVP_DigestSign(md.get(), reinterpret_cast<unsigned char*>(sig.data()), &len,
                       reinterpret_cast<const unsigned char*>(data.data()), data.size()) != 1) {
      state.SkipWithError("sign failed");
      break;
    }
    benchmark::DoNotOptimize(sig.data());
  }
}
BENCHMARK(BM_RawRsaSha1Sign)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Arguments: key (0 software, 1 token), model (55 or 65).
void BM_SignInvoice(benchmark::State& state) {
  auto key = fixture().key(state.range(0) == 1);
  const std::string& xml = state.range(1) == 65 ? fixture().nfce65 : fixture().nfe55;
  for (auto _ : state) {
    auto result = signing::sign_invoice(xml, *key, fixture().urls, "CSC-TESTE", "1");
    benchmark::DoNotOptimize(result.xml.data());
  }
}
BENCHMARK(BM_SignInvoice)
    ->Args({0, 55})
    ->Args({0, 65})
    ->Args({1, 55})
    ->Args({1, 65})
    ->Unit(benchmark::kMicrosecond);

// Opening the token key (session, login, key lookup), paid once per assina_A3 request.
void BM_OpenTokenKey(benchmark::State& state) {
  for (auto _ : state) {
    auto key = fixture().key(true);
    benchmark::DoNotOptimize(key.get());
  }
}
BENCHMARK(BM_OpenTokenKey)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  g_fixture.reset();
  return 0;
}
