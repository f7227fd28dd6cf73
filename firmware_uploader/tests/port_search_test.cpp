#include <gtest/gtest.h>

#include <set>

#include "port_search.h"

namespace firmsend {
namespace {

TEST(PortSearch, RegistryOffersOnlyTheOpenablePortOfThcdcacm0) {
  struct Case {
    const char* name;
    std::vector<platform::SerialPortEntry> registry;
    std::set<std::string> openable;
    std::vector<std::string> want;
  };
  const Case cases[] = {
      {"printer on COM5",
       {{"COM1", "\\Device\\Serial0"}, {"COM5", "\\Device\\thcdcacm0"}},
       {"COM1", "COM5"},
       {"COM5"}},
      {"port registered but busy", {{"COM5", "\\Device\\thcdcacm0"}}, {"COM1"}, {}},
      // The second port of the driver would be opened at 115200, but the search never offers it.
      {"only thcdcacm1", {{"COM6", "\\Device\\thcdcacm1"}}, {"COM6"}, {}},
      {"beyond COM32", {{"COM33", "\\Device\\thcdcacm0"}}, {"COM33"}, {}},
      {"no printer driver", {{"COM1", "\\Device\\Serial0"}}, {"COM1"}, {}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> tried;
    const auto found = find_usb_ports(c.registry, [&](const std::string& n) {
      tried.push_back(n);
      return c.openable.count(n) > 0;
    });
    EXPECT_EQ(found, c.want) << c.name;
    ASSERT_EQ(tried.size(), 32u) << c.name;
    EXPECT_EQ(tried.front(), "COM1");
    EXPECT_EQ(tried.back(), "COM32");
  }
}

TEST(PortSearch, ElsewhereOffersEveryListedPortThatOpens) {
  const std::vector<platform::SerialPortEntry> ports = {
      {"COM7", "map"}, {"/dev/serial/by-id/usb-KL500", "usb"}, {"/dev/ttyACM1", "usb"}};
  const auto found =
      find_usb_ports(ports, [](const std::string& n) { return n != "/dev/ttyACM1"; });
  EXPECT_EQ(found, (std::vector<std::string>{"COM7", "/dev/serial/by-id/usb-KL500"}));
  EXPECT_TRUE(find_usb_ports({}, [](const std::string&) { return true; }).empty());
}

}  // namespace
}  // namespace firmsend
