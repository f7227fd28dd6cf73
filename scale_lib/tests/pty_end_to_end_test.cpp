// WeighLib loaded by name the way hosts load it, reading simulated scales on pseudo-terminals.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "WeighLib.h"
#include "platform/cp1252.h"
#include "platform/dynamic_library.h"
#include "platform/message_box.h"
#include "scale_simulator.h"
#include "untLeBal.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// The exports, bound at run time.
struct Lib {
  platform::DynamicLibrary dl = [] {
    platform::DynamicLibrary d;
    d.open(WEIGHLIB_PATH);
    return d;
  }();
#define WL_FN(name) decltype(&::name) name = dl.function<decltype(&::name)>(#name)
  WL_FN(SalvaParametrosBalanca);
  WL_FN(InicializaLeitura);
  WL_FN(FinalizaLeitura);
  WL_FN(ObtemInformacao);
  WL_FN(ObtemMsgErro);
  WL_FN(EnviaPrecoZKT);
  WL_FN(AttachScale);
  WL_FN(DettachScale);
  WL_FN(ReadScale);
  WL_FN(WriteZKT);
#undef WL_FN
  std::string message() {
    char buf[256];
    ObtemMsgErro(buf);
    return platform::cp1252_to_utf8(buf);
  }
};

class EndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    old_ = fs::current_path();
    char tmpl[] = "/tmp/weighlib-e2e-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    fs::create_directories(dir_ / "devices");
    fs::current_path(dir_);
    ::setenv("TAVRINO_DEVICES", (dir_ / "devices").c_str(), 1);
    lib_ = std::make_unique<Lib>();
    ASSERT_TRUE(lib_->dl.is_open()) << lib_->dl.error();
  }
  void TearDown() override {
    if (lib_) {
      for (int s = 0; s < 8; ++s) lib_->FinalizaLeitura(s);
    }
    lib_.reset();
    sims_.clear();
    ::unsetenv("TAVRINO_DEVICES");
    fs::current_path(old_);
    fs::remove_all(dir_);
  }

  scalesim::ScaleSimulator& scale_on(int port, const std::string& model,
                                     const scalesim::ScaleState& state, int period_ms = 0) {
    auto sim = std::make_unique<scalesim::ScaleSimulator>(model, state, period_ms);
    sim->link((dir_ / "devices" / ("com" + std::to_string(port))).string());
    sim->start();
    sims_.push_back(std::move(sim));
    return *sims_.back();
  }

  // Polls a published value until it matches, as a host would.
  bool eventually(const std::function<bool()>& done, int ms = 8000) {
    const auto end = Clock::now() + std::chrono::milliseconds(ms);
    while (Clock::now() < end) {
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return done();
  }

  Lib& lib() { return *lib_; }

  std::unique_ptr<Lib> lib_;
  std::vector<std::unique_ptr<scalesim::ScaleSimulator>> sims_;
  fs::path old_, dir_;
};

TEST_F(EndToEnd, ContinuousAndZktScalesTogether) {
  scale_on(1, "0", {.weight = 12.34, .tare = 1.0});
  auto& zkt = scale_on(2, "9", {.weight = 1.23});
  ASSERT_EQ(lib().SalvaParametrosBalanca(0, 0, 1, 9600), 1);
  ASSERT_EQ(lib().SalvaParametrosBalanca(1, 9, 2, 9600), 1);
  ASSERT_EQ(lib().InicializaLeitura(0), 1) << lib().message();
  ASSERT_EQ(lib().InicializaLeitura(1), 1) << lib().message();

  EXPECT_EQ(lib().ObtemInformacao(0, 0), 2.0);
  EXPECT_DOUBLE_EQ(lib().ObtemInformacao(0, 3), 12.34);
  EXPECT_DOUBLE_EQ(lib().ObtemInformacao(0, 2), 1.0);
  EXPECT_DOUBLE_EQ(lib().ObtemInformacao(0, 1), 13.34);
  EXPECT_EQ(lib().ObtemInformacao(0, 8), 2.0);
  EXPECT_EQ(lib().ObtemInformacao(0, 6), WEIGHLIB_NO_VALUE);

  EXPECT_EQ(lib().ObtemInformacao(1, 0), 2.0);
  EXPECT_DOUBLE_EQ(lib().ObtemInformacao(1, 3), 1.23);
  EXPECT_EQ(lib().ObtemInformacao(1, 1), WEIGHLIB_NO_VALUE);
  EXPECT_EQ(lib().ObtemInformacao(1, 5), 0.0);

  // A price travels to the scale and comes back in its replies.
  EXPECT_EQ(lib().EnviaPrecoZKT(1, 12.5), 1) << lib().message();
  EXPECT_EQ(lib().message(), "");
  EXPECT_EQ(zkt.prices(), std::vector<std::string>{"001250"});
  EXPECT_TRUE(eventually([&] { return lib().ObtemInformacao(1, 6) == 1250.0; }));
  EXPECT_TRUE(eventually([&] { return lib().ObtemInformacao(1, 7) == 1538.0; }));

  // Refusals that send nothing.
  EXPECT_EQ(lib().EnviaPrecoZKT(1, 9999.995), 0);
  EXPECT_EQ(lib().message(), "O valor de preço/kg deve estar entre 0 e 9999,99.");
  EXPECT_EQ(lib().EnviaPrecoZKT(1, -0.01), 0);
  EXPECT_EQ(lib().EnviaPrecoZKT(0, 12.5), 0);
  EXPECT_EQ(lib().message(), "Esta operação só é válida para o modelo de balanca ZKT.");
  EXPECT_EQ(zkt.prices().size(), 1u);
  EXPECT_EQ(lib().EnviaPrecoZKT(1, 9999.99), 1);
  EXPECT_EQ(zkt.prices().back(), "999999");

  // Field codes and a second start.
  for (unsigned field : {9u, static_cast<unsigned>(-1)}) {
    EXPECT_EQ(lib().ObtemInformacao(0, field), WEIGHLIB_NO_VALUE);
    EXPECT_EQ(lib().message(), "O campo informação deve estar entre 0 e 8.");
  }
  EXPECT_EQ(lib().InicializaLeitura(0), 0);
  EXPECT_EQ(lib().message(),
            "A leitura desta balança já esta inicializada. Use FinalizaLeitura(n) para parar a "
            "leitura.");
  EXPECT_EQ(lib().ObtemInformacao(0, 0), 2.0) << "the first thread keeps reading";

  // New weights reach the host.
  sims_[0]->update([](auto& s) { s.weight = 5.5; });
  EXPECT_TRUE(eventually([&] { return lib().ObtemInformacao(0, 3) == 5.5; }));

  EXPECT_EQ(lib().FinalizaLeitura(0), 1);
  EXPECT_EQ(lib().FinalizaLeitura(1), 1);
  EXPECT_EQ(lib().ObtemInformacao(0, 3), WEIGHLIB_NO_VALUE);
}

TEST_F(EndToEnd, PriceWithoutAcknowledgementFails) {
  scale_on(2, "9", {.weight = 1.0, .acknowledge = false});
  ASSERT_EQ(lib().SalvaParametrosBalanca(1, 9, 2, 9600), 1);
  ASSERT_EQ(lib().InicializaLeitura(1), 1);
  EXPECT_EQ(lib().EnviaPrecoZKT(1, 3), 0);
  EXPECT_EQ(lib().message(),
            "Falha enviando preço/kg. Verifique se a balança esta ligada e conectada.");
  EXPECT_EQ(sims_[0]->prices().size(), 4u) << "four attempts";
}

TEST_F(EndToEnd, SilentScaleReportsNoReadingAndStopsPromptly) {
  scale_on(1, "0", {.silent = true});
  ASSERT_EQ(lib().SalvaParametrosBalanca(0, 0, 1, 9600), 1);
  ASSERT_EQ(lib().InicializaLeitura(0), 1);
  EXPECT_EQ(lib().ObtemInformacao(0, 0), 0.0);
  for (unsigned field : {1u, 2u, 3u}) EXPECT_EQ(lib().ObtemInformacao(0, field), WEIGHLIB_NO_VALUE);

  // Stopping in the middle of a read, then starting again at once: the port is free.
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  EXPECT_EQ(lib().FinalizaLeitura(0), 1);
  ASSERT_EQ(lib().InicializaLeitura(0), 1) << lib().message();
  sims_[0]->update([](auto& s) {
    s.silent = false;
    s.weight = 2;
  });
  EXPECT_TRUE(eventually([&] { return lib().ObtemInformacao(0, 3) == 2.0; }));
}

// Scales that never let a reader finish on their terms: a QXL printing a line every 200 ms (never
// a quiet read) and an on-demand scale answering only garbage. Readings still end, so the host's
// first ObtemInformacao(n, 0) returns, and the threads go on cycling.
TEST_F(EndToEnd, EndlessPrintingAndGarbageStillEndEachReading) {
  scale_on(1, "7", {.weight = 1.5}, 200);
  auto& garbage = scale_on(2, "4", {.weight = 2.0, .malformed = true});
  ASSERT_EQ(lib().SalvaParametrosBalanca(0, 7, 1, 9600), 1);
  ASSERT_EQ(lib().SalvaParametrosBalanca(1, 4, 2, 9600), 1);
  ASSERT_EQ(lib().InicializaLeitura(0), 1) << lib().message();
  ASSERT_EQ(lib().InicializaLeitura(1), 1) << lib().message();

  EXPECT_EQ(lib().ObtemInformacao(0, 0), 2.0);
  EXPECT_TRUE(eventually([&] { return lib().ObtemInformacao(0, 3) == 1.5; }));
  // Ten malformed replies end the reading as silence does: unstable, nothing read before.
  EXPECT_EQ(lib().ObtemInformacao(1, 0), 1.0);
  EXPECT_EQ(lib().ObtemInformacao(1, 3), WEIGHLIB_NO_VALUE);
  EXPECT_GE(garbage.frames_sent(), 10);
  // The next cycle starts afresh and reads the scale once it answers properly.
  garbage.update([](auto& s) { s.malformed = false; });
  EXPECT_TRUE(eventually([&] { return lib().ObtemInformacao(1, 3) == 2.0; }, 40000));

  // The same readers through ReadScale on ports the host holds.
  ASSERT_EQ(lib().FinalizaLeitura(0), 1);
  WLHANDLE qxl = nullptr;
  ASSERT_EQ(lib().AttachScale(&qxl, 1, 9600, 8, 0, 0), 0);
  char gross[9], tare[9], net[9], unit[3];
  EXPECT_EQ(lib().ReadScale(&qxl, 7, gross, tare, net, unit), 2);
  lib().DettachScale(&qxl);
}

TEST_F(EndToEnd, UnpluggedPortPublishesNoReading) {
  auto& sim = scale_on(3, "12", {.weight = 7.25});
  ASSERT_EQ(lib().SalvaParametrosBalanca(2, 12, 3, 9600), 1);
  ASSERT_EQ(lib().InicializaLeitura(2), 1);
  EXPECT_EQ(lib().ObtemInformacao(2, 0), 2.0);
  EXPECT_DOUBLE_EQ(lib().ObtemInformacao(2, 3), 7.25);
  sim.hang_up();
  EXPECT_TRUE(eventually([&] {
    return lib().ObtemInformacao(2, 0) == 0.0 && lib().ObtemInformacao(2, 3) == WEIGHLIB_NO_VALUE;
  }));
  EXPECT_EQ(lib().FinalizaLeitura(2), 1);
}

TEST_F(EndToEnd, WeightOnlyScalePublishesGrossOnly) {
  scale_on(4, "5", {.weight = 12.34});
  ASSERT_EQ(lib().SalvaParametrosBalanca(3, 5, 4, 9600), 1);
  ASSERT_EQ(lib().InicializaLeitura(3), 1);
  EXPECT_EQ(lib().ObtemInformacao(3, 0), 2.0);
  EXPECT_DOUBLE_EQ(lib().ObtemInformacao(3, 1), 12.34);
  EXPECT_EQ(lib().ObtemInformacao(3, 2), WEIGHLIB_NO_VALUE);
  EXPECT_EQ(lib().ObtemInformacao(3, 3), WEIGHLIB_NO_VALUE);
}

TEST_F(EndToEnd, LowLevelPortExports) {
  scale_on(5, "5", {.weight = 12.34});
  auto& zkt = scale_on(6, "9", {.weight = 1.0});
  WLHANDLE wqt = nullptr, other = nullptr, price = nullptr;
  ASSERT_EQ(lib().AttachScale(&wqt, 5, 9600, 8, 0, 0), 0);
  EXPECT_EQ(lib().AttachScale(&other, 5, 9600, 8, 0, 0), -5) << "the port is taken";
  EXPECT_EQ(lib().AttachScale(&other, 5, 9600, 9, 0, 0), -5);
  EXPECT_EQ(lib().AttachScale(&other, 7, 9600, 8, 0, 0), -2) << "no such port";
  EXPECT_EQ(lib().AttachScale(&price, 6, 12345, 8, 0, 0), -6) << "a rate the port cannot take";

  char gross[9], tare[9], net[9], unit[3];
  EXPECT_EQ(lib().ReadScale(&wqt, 5, gross, tare, net, unit), 2);
  EXPECT_STREQ(gross, "00012,34");
  EXPECT_STREQ(unit, "kg");

  ASSERT_EQ(lib().AttachScale(&price, 6, 9600, 8, 0, 0), 0);
  EXPECT_EQ(lib().WriteZKT(&price, "001250"), 1);
  EXPECT_EQ(zkt.prices(), std::vector<std::string>{"001250"});

  EXPECT_EQ(lib().DettachScale(&wqt), 1);
  EXPECT_EQ(wqt, nullptr);
  EXPECT_EQ(lib().ReadScale(&wqt, 5, gross, tare, net, unit), 0);
  EXPECT_EQ(lib().DettachScale(&wqt), 0);
  // Attaching over a variable that holds a port closes that port first.
  WLHANDLE stale = price;
  ASSERT_EQ(lib().AttachScale(&price, 5, 9600, 8, 0, 0), 0);
  EXPECT_NE(price, stale) << "handle values are never reused";
  EXPECT_EQ(lib().WriteZKT(&stale, "001250"), 0);
  ASSERT_EQ(lib().AttachScale(&other, 6, 9600, 8, 0, 0), 0) << "port 6 was released";
  lib().DettachScale(&price);
  lib().DettachScale(&other);
}

// A settings file may name a model without a reader (the layout holds up to 99): the scale reads
// as "no reading", and its thread must not burn a processor meanwhile.
TEST_F(EndToEnd, ModelWithoutAReaderPublishesNoReadingWithoutSpinning) {
#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
  // The sanitizers' own threads and checks make the process's CPU time meaningless here.
  GTEST_SKIP() << "CPU time not comparable under a sanitizer";
#endif
  scale_on(1, "0", {.weight = 1.0});
  ASSERT_EQ(lib().SalvaParametrosBalanca(6, 50, 1, 9600), 1);
  ASSERT_EQ(lib().InicializaLeitura(6), 1) << lib().message();
  EXPECT_EQ(lib().ObtemInformacao(6, 0), 0.0);
  auto cpu_seconds = [] {
    rusage u{};
    ::getrusage(RUSAGE_SELF, &u);
    return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
  };
  const double before = cpu_seconds();
  std::this_thread::sleep_for(std::chrono::seconds(1));
  // A spinning thread takes what the machine gives it (most of a second when idle); a waiting one
  // next to nothing.
  EXPECT_LT(cpu_seconds() - before, 0.15);
  EXPECT_EQ(lib().ObtemInformacao(6, 3), WEIGHLIB_NO_VALUE);
  EXPECT_EQ(lib().FinalizaLeitura(6), 1);
}

// Run in this process (the library's code linked in), so the test answers the error box.
TEST_F(EndToEnd, TextThatDoesNotConvertShowsAnErrorBoxAndReadingGoesOn) {
  std::mutex mutex;
  std::vector<std::string> boxes;
  const auto previous = platform::set_message_box_handler([&](const auto& r) {
    std::lock_guard lock(mutex);
    boxes.push_back(std::string(r.caption) + ": " + std::string(r.text));
    return platform::kMessageBoxOk;
  });
  auto& sim = scale_on(1, "7", {.weight = 1.5, .malformed = true});
  ASSERT_EQ(lib().SalvaParametrosBalanca(5, 7, 1, 9600), 1);
  ASSERT_TRUE(weighlib::start_reading(5));
  EXPECT_TRUE(eventually([&] {
    std::lock_guard lock(mutex);
    return !boxes.empty();
  }));
  {
    std::lock_guard lock(mutex);
    ASSERT_FALSE(boxes.empty());
    EXPECT_NE(boxes[0].find("Erro: '0##"), std::string::npos) << boxes[0];
    EXPECT_NE(boxes[0].find("' is not a valid floating point value"), std::string::npos);
  }
  sim.update([](auto& s) { s.malformed = false; });
  EXPECT_TRUE(eventually([&] { return weighlib::read_information(5, 1) == 1.5; }));
  EXPECT_EQ(weighlib::read_information(5, 0), 2.0);
  EXPECT_TRUE(weighlib::stop_reading(5));
  platform::set_message_box_handler(previous);
}

}  // namespace
