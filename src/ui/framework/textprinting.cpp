#include "framework/textprinting.h"

#include "db/error.h"
#include "framework/messages.h"
#include "shell/settingscache.h"
#include "textprint/backfeedtextprint.h"

namespace kv::ui {

namespace {
const QString kPrinterFault = QStringLiteral("未安装打印机或打印机驱动程序错误？");
}  // namespace

bool printText(QWidget* parent, const std::function<QByteArray()>& make, const SettingsCache& settings) {
    QByteArray bytes;
    try {
        bytes = make();
    } catch (const Error& e) {
        // A print setting that is no whole number is the printer's trouble, in its words.
        if (e.message().startsWith(kPrinterFault)) info(parent, kCaption, e.message());
        else error(parent, kCaption, e.message());
        return false;
    }
    try {
        report::sendTextPrint(bytes, report::TextPrintTarget::fromSettings(settings.cstwo));
    } catch (const Error&) {
        info(parent, kCaption, kPrinterFault);
        return false;
    }
    return true;
}

}  // namespace kv::ui
