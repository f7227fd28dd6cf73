#include "ThreadTestaImpr.h"

ThreadTestaImpr::ThreadTestaImpr(firmsend::Link& link, std::shared_ptr<firmsend::Sleeper> sleeper,
                                 std::atomic<bool>& found, QObject* parent)
    : QObject(parent), link_(link), sleeper_(std::move(sleeper)), found_(found) {}

void ThreadTestaImpr::start() {
  thread_ = std::jthread([this](std::stop_token stop) {
    const auto result = firmsend::probe_printer(link_, *sleeper_, stop);
    if (result.status == firmsend::ProbeStatus::Stopped) return;
    if (result.status == firmsend::ProbeStatus::Found) {
      found_ = true;
      const auto& id = result.printer.identification;
      emit printerFound(
          QString::fromLatin1(result.printer.version.data(),
                              static_cast<qsizetype>(result.printer.version.size())),
          QByteArray(reinterpret_cast<const char*>(id.data()), static_cast<qsizetype>(id.size())));
    } else {
      found_ = false;
      emit printerMissing();
    }
  });
}

ThreadTestaImpr::~ThreadTestaImpr() { stop(); }

void ThreadTestaImpr::stop() {
  thread_.request_stop();
  if (thread_.joinable()) thread_.join();
}
