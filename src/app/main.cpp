#include "db/error.h"
#include "framework/messages.h"
#include "shell/appicons.h"
#include "shell/startup.h"

#include <QApplication>
#include <QIcon>

namespace {

// The last net under every event: a rules error that a window did not catch itself (an amount
// beyond the range of Money, say) is shown as its message instead of ending the program. Its
// command has already stopped and its transaction was rolled back.
class Application : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override {
        try {
            return QApplication::notify(receiver, event);
        } catch (const kv::Error& e) {
            kv::ui::error(activeWindow(), kv::ui::kCaption, e.message());
            return false;
        }
    }
};

}  // namespace

int main(int argc, char** argv) {
    Application app(argc, argv);
    kv::ui::setupApplication(app);
    // The picture of its menu entry; on Wayland the desktop finds the entry by this name.
    QApplication::setWindowIcon(kv::ui::programIcon(kv::ui::ProgramIcon::Workshop));
    QGuiApplication::setDesktopFileName(QStringLiteral("korvex-pkv"));
    return kv::ui::runStartup(app);
}
