/*
 * Offers six screen sizes on a slider and hands the chosen one to xrandr. The slider position
 * indexes one table that holds both the caption and the width and height, so the text shown and
 * the size applied come from the same row. confirm() writes the action log first and stops if that
 * fails, then looks for the tool, and only then reads the slider.
 */
#include "admin/xtgl_pmfbl.h"

#include "db/error.h"
#include "framework/messages.h"
#include "shell/actionlog.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QSlider>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace {
struct Size {
    int w, h;
    const char* text;
};
// In slider order: position 0 is 800 × 600, position 5 is 1600 × 1200. A row added or removed also
// needs the slider's range and the clamp in sizeText() changed, as both hold the last index as a
// plain 5.
const Size kSizes[] = {{800, 600, "800 × 600 像素"},     {1024, 768, "1024 × 768 像素"}, {1152, 864, "1152 × 864 像素"},
                       {1280, 960, "1280 ×960 像素"},     {1280, 1024, "1280 × 1024 像素"}, {1600, 1200, "1600 × 1200 像素"}};
}  // namespace

// Positions outside the table take the nearest end: -1 gives the 800 × 600 text, 9 the 1600 × 1200
// text.
QString TForm_xtgl_pmfbl::sizeText(int position) { return QString::fromUtf8(kSizes[std::clamp(position, 0, 5)].text); }

TForm_xtgl_pmfbl::TForm_xtgl_pmfbl(kv::ui::AppContext& ctx, QWidget* parent) : QDialog(parent), ctx_(ctx) {
    setObjectName(QStringLiteral("TForm_xtgl_pmfbl"));
    setWindowTitle(QStringLiteral("屏幕分辨率"));
    auto* group = new QGroupBox(QStringLiteral("屏幕分辨率(&S)"), this);
    slider_ = new QSlider(Qt::Horizontal, group);
    slider_->setObjectName(QStringLiteral("TrackBar1"));
    slider_->setRange(0, 5);
    slider_->setPageStep(1);
    slider_->setTickPosition(QSlider::TicksBelow);
    // Filled by hand, since the slider starts at 0 and valueChanged comes only when the value
    // moves.
    label_ = new QLabel(sizeText(0), group);
    label_->setObjectName(QStringLiteral("Label3"));
    label_->setAlignment(Qt::AlignCenter);
    connect(slider_, &QSlider::valueChanged, this, [this](int v) { label_->setText(sizeText(v)); });
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("少"), group));
    row->addWidget(slider_, 1);
    row->addWidget(new QLabel(QStringLiteral("多"), group));
    auto* g = new QVBoxLayout(group);
    g->addLayout(row);
    g->addWidget(label_);
    auto* ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setObjectName(QStringLiteral("BitBtn1"));
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName(QStringLiteral("BitBtn2"));
    connect(ok, &QPushButton::clicked, this, &TForm_xtgl_pmfbl::confirm);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(buttons);
    setMinimumWidth(320);
}

void TForm_xtgl_pmfbl::confirm() {
    try {
        kv::writeLog(ctx_.session, QStringLiteral("屏幕分辨率"));
    } catch (const kv::Error& e) {
        kv::ui::error(this, kv::ui::kCaption, e.message());
        return;
    }
    // The desktop's own tool changes the size for the running session; a size the display cannot
    // show is refused by it and nothing changes. The window stays open.
    const QString xrandr = QStandardPaths::findExecutable(QStringLiteral("xrandr"));
    if (xrandr.isEmpty()) {
        kv::ui::info(this, kv::ui::kCaption, QStringLiteral("本机桌面不支持在程序中改变屏幕分辨率。"));
        return;
    }
    const Size& s = kSizes[slider_->value()];
    // Position 1 runs xrandr with "-s 1024x768". execute() waits for the tool to end before
    // confirm() returns.
    QProcess::execute(xrandr, {QStringLiteral("-s"), QStringLiteral("%1x%2").arg(s.w).arg(s.h)});
}
