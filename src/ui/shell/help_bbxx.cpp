#include "shell/help_bbxx.h"

#include "shell/artwork.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

QString TForm_help_bbxx::vendorUrl() {
    const QByteArray url = qgetenv("KV_VENDOR_URL");
    return url.isEmpty() ? QStringLiteral("https://www.tarvane.example/") : QString::fromUtf8(url);
}

QString TForm_help_bbxx::vendorMail() {
    const QByteArray mail = qgetenv("KV_VENDOR_MAIL");
    return mail.isEmpty() ? QStringLiteral("service@tarvane.example") : QString::fromUtf8(mail);
}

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
    auto* link = new QLabel(QStringLiteral("<a href=\"%1\">%1</a>").arg(vendorUrl()), this);
    link->setObjectName(QStringLiteral("Label4"));
    link->setOpenExternalLinks(true);
    link->setTextInteractionFlags(Qt::TextBrowserInteraction);
    auto* ok = new QPushButton(QStringLiteral("·确定·"), this);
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
