// Raw output to a serial printer: every byte reaches the port untouched. The Windows leg joins
// COM5 and COM6 in its Wine prefix (pseudo-terminals linked by socat) and names them in
// TAVRINO_TEST_COM_PAIR; the job goes to the first, the test reads the second.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/raw_printer.h"
#include "platform/serial_port.h"

namespace {

using Clock = std::chrono::steady_clock;

TEST(RawPrinterWin32, EveryByteReachesTheSerialPort) {
  const char* pair = std::getenv("TAVRINO_TEST_COM_PAIR");
  const std::string names = pair ? pair : "";
  const auto comma = names.find(',');
  if (comma == std::string::npos) GTEST_SKIP() << "no null-modem pair: TAVRINO_TEST_COM_PAIR";
  const std::string printer = names.substr(0, comma);
  const std::string reader_name = names.substr(comma + 1);

  int err = 1;
  auto reader = platform::open_serial_port(reader_name, err);
  ASSERT_TRUE(reader) << reader_name << ": " << err;
  ASSERT_TRUE(reader->set_settings({9600, 8, platform::Parity::None, platform::StopBits::One}));
  ASSERT_TRUE(reader->set_timeouts({0, 0, 200, 0, 0}));
  reader->purge();

  // Every byte value, line ends, NUL and the flow-control characters among them, then a job of
  // its own twice over so a short write would show.
  std::string job;
  for (int round = 0; round < 2; ++round)
    for (int c = 0; c < 256; ++c) job.push_back(static_cast<char>(c));
  job += "\x1b@Cupom\r\n\n";
  platform::write_raw(printer, job);

  std::string got;
  const auto deadline = Clock::now() + std::chrono::seconds(30);
  char buf[512];
  while (got.size() < job.size() && Clock::now() < deadline) {
    const long n = reader->read(buf, sizeof buf);
    ASSERT_GE(n, 0);
    got.append(buf, static_cast<size_t>(n));
  }
  // Nothing more follows the job.
  const long extra = reader->read(buf, sizeof buf);
  EXPECT_EQ(extra, 0);
  EXPECT_EQ(got.size(), job.size());
  EXPECT_TRUE(got == job) << "the bytes changed on the way";
}

TEST(RawPrinterWin32, AMissingTargetFailsWithItsName) {
  const std::string missing =
      (std::filesystem::temp_directory_path() / "tavrino-nenhuma-pasta" / "saída.prn").string();
  for (const std::string& path : {missing, std::string("COM199")}) {
    try {
      platform::write_raw(path, "x");
      ADD_FAILURE() << path << " was written";
    } catch (const platform::RawPrintError& e) {
      const std::string what = e.what();
      EXPECT_NE(what.find("Não foi possível imprimir em " + path + ": "), std::string::npos)
          << what;
    }
  }
}

}  // namespace
