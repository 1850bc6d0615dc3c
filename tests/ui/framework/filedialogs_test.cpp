// Open, save and export dialogs start in the user's home folder or in the folder last used in a
// dialog of the same kind, never in the folder the program was started from.
#include "framework/excelexport.h"
#include "framework/filedialogs.h"
#include "framework/messages.h"

#include "excel/listtablesource.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kv;

namespace {

// A home folder and a working folder of the test's own; both put back afterwards.
class FileDialogStart : public ::testing::Test {
protected:
    void SetUp() override {
        oldHome_ = qgetenv("HOME");
        oldCwd_ = QDir::currentPath();
        qputenv("HOME", QFile::encodeName(home_.path()));
        ASSERT_TRUE(QDir::setCurrent(startedIn_.path()));
        ui::forgetFileDialogFolders();
        ui::setMessageHook([](QMessageBox::Icon, const QString&, QMessageBox::StandardButtons) { return QMessageBox::Ok; });
    }
    void TearDown() override {
        ui::setMessageHook({});
        ui::forgetFileDialogFolders();
        QDir::setCurrent(oldCwd_);
        qputenv("HOME", oldHome_);
    }

    // Runs a dialog of `kind`; the hook notes where it started and what it offered, and answers `answer`.
    struct Shown {
        QString folder, offered, chosen;
    };
    Shown run(const QString& kind, const QString& answer, const QString& offered = {}, const QString& proposed = {}) {
        QFileDialog dialog(nullptr, QStringLiteral("打开"));
        dialog.setObjectName(kind);
        Shown s;
        ui::answerNextFileDialog([&](QFileDialog& fd) {
            s.folder = QDir(fd.directory()).absolutePath();
            s.offered = fd.selectedFiles().value(0);
            return answer;
        });
        s.chosen = ui::runFileDialog(dialog, offered, proposed);
        return s;
    }

    QTemporaryDir home_, startedIn_, other_;
    QByteArray oldHome_;
    QString oldCwd_;
};

}  // namespace

TEST_F(FileDialogStart, HomeProposedOrLastUsedPerKind) {
    const QString home = QDir(home_.path()).absolutePath();
    const QString other = QDir(other_.path()).absolutePath();
    const QString sub = QDir(other).filePath(QStringLiteral("报表"));
    ASSERT_TRUE(QDir().mkpath(sub));

    // A fresh start: home, not the working folder; a proposed folder when it exists.
    EXPECT_EQ(run(QStringLiteral("A"), {}).folder, home);
    EXPECT_EQ(run(QStringLiteral("A"), {}, {}, other).folder, other);
    EXPECT_EQ(run(QStringLiteral("A"), {}, {}, QDir(other).filePath(QStringLiteral("没有"))).folder, home);
    // The name offered sits in the folder the dialog starts in.
    EXPECT_EQ(run(QStringLiteral("A"), {}, QStringLiteral("客户档案.xlsx")).offered, QDir(home).filePath(QStringLiteral("客户档案.xlsx")));

    // A file chosen: its folder is where that kind starts next, before any proposed folder; a
    // cancelled dialog changes nothing; other kinds keep their own.
    EXPECT_EQ(run(QStringLiteral("A"), QDir(sub).filePath(QStringLiteral("x.xlsx"))).chosen, QDir(sub).filePath(QStringLiteral("x.xlsx")));
    EXPECT_EQ(run(QStringLiteral("A"), {}).folder, sub);
    EXPECT_EQ(run(QStringLiteral("A"), {}, QStringLiteral("y.xlsx"), other).offered, QDir(sub).filePath(QStringLiteral("y.xlsx")));
    EXPECT_EQ(run(QStringLiteral("B"), {}).folder, home);

    // The folder last used is gone: back to the proposed one, or home.
    ASSERT_TRUE(QDir(sub).removeRecursively());
    EXPECT_EQ(run(QStringLiteral("A"), {}, {}, other).folder, other);
    EXPECT_EQ(run(QStringLiteral("A"), {}).folder, home);
}

TEST_F(FileDialogStart, TheExcelExportStartsAtHomeThenWhereTheLastWorkbookWent) {
    report::ListTableSource rows({{QStringLiteral("零件编码"), 70}}, {{QStringLiteral("001")}});
    QString folder, offered;
    const auto answer = [&](const QString& file) {
        ui::answerNextFileDialog([&, file](QFileDialog& fd) {
            folder = QDir(fd.directory()).absolutePath();
            offered = QFileInfo(fd.selectedFiles().value(0)).fileName();
            return file;
        });
    };
    answer(QDir(other_.path()).filePath(QStringLiteral("库存.xlsx")));
    ASSERT_TRUE(ui::ExportGridToExcel(nullptr, rows, QStringLiteral("库存查询")));
    EXPECT_EQ(folder, QDir(home_.path()).absolutePath());
    EXPECT_EQ(offered, QStringLiteral("库存查询.xlsx"));
    EXPECT_TRUE(QFileInfo::exists(QDir(other_.path()).filePath(QStringLiteral("库存.xlsx"))));
    EXPECT_FALSE(QFileInfo::exists(QDir(startedIn_.path()).filePath(QStringLiteral("库存.xlsx"))));

    rows.rewind();
    answer({});
    EXPECT_FALSE(ui::ExportGridToExcel(nullptr, rows, QStringLiteral("库存查询")));
    EXPECT_EQ(folder, QDir(other_.path()).absolutePath());
}
