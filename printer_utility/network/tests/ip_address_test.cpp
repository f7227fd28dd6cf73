#include "ip_address.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace printer_utility::network {
namespace {

TEST(IpInvalido, Table) {
  const std::pair<const char*, bool> cases[] = {
      {"10.0.0.1", false},
      {"192.168.1.250", false},
      {"10.0.1.1", false},
      {"255.255.255.255", false},
      {"0.1.2.3", true},
      {"256.1.1.1", true},
      {"1.2.3", true},
      {"1.2.3.4.5", true},
      {"1.02.3.4", true},
      {"10.01.1.1", true},
      {"", true},
      {"1.2.3.", true},
      {".1.2.3", true},
      {"1.2.3.4 ", true},
      {"a.b.c.d", true},
      {"1234.1.1.1", true},
      {"1.2.3.256", true},
      {"1.2.3.99999999999999999999", true},
      {"  0.  0.  0.  0", true},
  };
  for (const auto& [text, invalid] : cases) EXPECT_EQ(ipInvalido(text), invalid) << text;
}

TEST(ListenAddresses, ValidOnesOrEveryAddress) {
  EXPECT_THAT(listenAddresses({"127.0.0.1", "0.0.0.0", "192.168.0.5"}),
              testing::ElementsAre("127.0.0.1", "192.168.0.5"));
  EXPECT_THAT(listenAddresses({"  0.  0.  0.  0"}), testing::ElementsAre("0.0.0.0"));
  EXPECT_TRUE(listenAddresses({}).empty());
}

TEST(ListarIPsLocais, HoldsTheLoopbackAdapter) {
  const auto list = listarIPsLocais();
  EXPECT_THAT(list, testing::Contains("127.0.0.1"));
  for (const auto& a : list) EXPECT_FALSE(ipInvalido(a)) << a;
}

}  // namespace
}  // namespace printer_utility::network
