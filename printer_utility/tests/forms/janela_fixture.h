// The main window offscreen against the recording stand-in for the driver library: the fixture the
// window's tests share.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <chrono>
#include <memory>
#include <thread>

#include "UnitPrincipal.h"
#include "fake_vortek.h"
#include "file_system.h"
#include "test_doubles.h"

namespace printer_utility::testing {

// Polling threads wait a few real milliseconds per run; protocol pauses do not wait.
class QuickClock : public Clock {
 public:
  void sleep_ms(int) override {}
  bool wait_ms(int, std::stop_token stop) override {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return !stop.stop_requested();
  }
};

struct PrincipalTest : ::testing::Test {
  PrincipalTest() : folder(PRINTER_UTILITY_LANG_DIR), traducao(folder, nullptr) {}

  TformPrincipal& janela() {
    if (!principal) principal = std::make_unique<TformPrincipal>(servicos);
    return *principal;
  }
  template <typename T>
  T* w(const char* name) {
    T* found = janela().findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
  }
  void mostrar() {
    janela().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&janela()));
  }
  const SettingValue* escrito(const std::string& name) {
    const SettingValue* last = nullptr;
    for (const auto& [n, v] : store.writes)
      if (n == name) last = &v;
    return last;
  }

  FakeVortek fake;
  QuickClock clock;
  RecordingDialogs dialogs;
  DiskFolder folder;
  Traducao traducao;
  MemoryStore store;
  Servicos servicos{fake.driver, clock, dialogs, traducao, store, true};
  std::unique_ptr<TformPrincipal> principal;
};

}  // namespace printer_utility::testing
