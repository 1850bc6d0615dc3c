/*
 * Builds the about box from a picture, the product name, the version and a clickable web address.
 * The vendor's web and mail addresses come from environment variables with built-in defaults,
 * through static functions that callers can use without opening the dialog.
 */
#include "shell/help_bbxx.h"

#include "shell/artwork.h"

#include <QApplication>
#include <QDesktopServices>
#include <QEnterEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

QString TForm_help_bbxx::vendorUrl() {
    // An unset variable and an empty one both give an empty byte array, so either falls back to
    // the default.
    const QByteArray url = qgetenv("KV_VENDOR_URL");
    return url.isEmpty() ? QStringLiteral("https://www.tarvane.example/") : QString::fromUtf8(url);
}

QString TForm_help_bbxx::vendorMail() {
    const QByteArray mail = qgetenv("KV_VENDOR_MAIL");
    return mail.isEmpty() ? QStringLiteral("service@tarvane.example") : QString::fromUtf8(mail);
}

namespace {
// The vendor's web address: red and underlined under the mouse, the window-text colour without
// underline otherwise; a click opens the page.
class WebLink : public QLabel {
public:
    WebLink(const QString& url, QWidget* parent) : QLabel(url, parent), url_(url) {
        setCursor(Qt::PointingHandCursor);
        hover(false);
    }

protected:
    void enterEvent(QEnterEvent* e) override {
        hover(true);
        QLabel::enterEvent(e);
    }
    void leaveEvent(QEvent* e) override {
        hover(false);
        QLabel::leaveEvent(e);
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        // A label that took the press also gets the release when the mouse has been dragged off
        // it; the position check lets the user back out of a click that way.
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) QDesktopServices::openUrl(QUrl(url_));
        QLabel::mouseReleaseEvent(e);
    }

private:
    void hover(bool on) {
        QPalette p = palette();
        // The normal colour is read from the application's palette, because the label's own
        // palette still holds the red after a hover.
        p.setColor(QPalette::WindowText, on ? QColor(Qt::red) : QApplication::palette(this).color(QPalette::WindowText));
        setPalette(p);
        QFont f = font();
        f.setUnderline(on);
        setFont(f);
    }
    QString url_;
};
}  // namespace

TForm_help_bbxx::TForm_help_bbxx(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TForm_help_bbxx"));
    setWindowTitle(QStringLiteral("版本信息"));
    auto* picture = new QLabel(this);
    picture->setPixmap(kv::ui::splashPicture(QSize(360, 120)));
    auto* title = new QLabel(QStringLiteral("Tarvane汽配汽修管理软件 "), this);
    QFont f = title->font();
    f.setPointSize(f.pointSize() + 4);
    f.setBold(true);
    title->setFont(f);
    auto* version = new QLabel(QStringLiteral("版本 %1").arg(QStringLiteral(KV_VERSION)), this);
    auto* link = new WebLink(vendorUrl(), this);
    link->setObjectName(QStringLiteral("Label4"));
    auto* ok = new QPushButton(QStringLiteral("·确定·"), this);
    // There is nothing to confirm here, so the button gives the same result as Esc.
    connect(ok, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(picture);
    layout->addWidget(title);
    layout->addWidget(version);
    layout->addWidget(link);
    layout->addLayout(buttons);
}
