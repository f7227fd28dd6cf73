#include <QDesktopServices>
#include <QProcess>
#include <QString>
#include <QUrl>

#include "platform/launcher.h"

namespace platform {
namespace {

class QtLauncher : public Launcher {
 public:
  bool start_program(const std::filesystem::path& program, ShowWindow) override {
    // A detached process outlives the program that starts it, as a shell start does.
    const QString path = QString::fromStdString(program.string());
    return QProcess::startDetached(path, {},
                                   QString::fromStdString(program.parent_path().string()));
  }
  bool open_address(const std::string& address) override {
    return QDesktopServices::openUrl(QUrl(QString::fromStdString(address)));
  }
};

}  // namespace

std::unique_ptr<Launcher> make_shell_launcher() { return std::make_unique<QtLauncher>(); }

}  // namespace platform
