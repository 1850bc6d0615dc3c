// The rules library stays free of widgets, and windows run no SQL of their own.
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

QStringList offendingFiles(const QString& folder, const QRegularExpression& re) {
    QStringList out;
    QDirIterator it(folder, {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        if (f.open(QIODevice::ReadOnly) && re.match(QString::fromUtf8(f.readAll())).hasMatch()) out << path;
    }
    return out;
}

}  // namespace

TEST(Layering, CoreIncludesNoWidgetsOrGui) {
    const QRegularExpression re(QStringLiteral(R"(#include\s*<Q(Widget|Dialog|MainWindow|Application|Label|LineEdit|MessageBox|Painter|Pixmap|Image)\b)"));
    EXPECT_EQ(offendingFiles(QStringLiteral(KV_SOURCE_DIR "/src/core"), re), QStringList());
}

TEST(Layering, WindowsRunNoSql) {
    const QRegularExpression re(QStringLiteral(R"(#include\s*<QSql(Query|Database)>|\.exec\(\s*QStringLiteral\("\s*(SELECT|INSERT|UPDATE|DELETE))"),
                                QRegularExpression::CaseInsensitiveOption);
    EXPECT_EQ(offendingFiles(QStringLiteral(KV_SOURCE_DIR "/src/ui"), re), QStringList());
}

TEST(Layering, AmountsNeverPassThroughFloatingPointInSql) {
    // Stored amounts are read as whole units by db/amountsql.h; a REAL cast inside arithmetic or a
    // "%.2f" of one rounds wrongly on large amounts. Sorting by a REAL cast is not arithmetic.
    const QRegularExpression re(QStringLiteral(R"(AS REAL\)\s*[*/+-]|printf\('%\.\d+f')"), QRegularExpression::CaseInsensitiveOption);
    EXPECT_EQ(offendingFiles(QStringLiteral(KV_SOURCE_DIR "/src"), re), QStringList());
}

TEST(Layering, FrameworkReachesIntoNoScreenHeader) {
    // The framework serves the screens: no framework file includes a header that lives among the
    // screens (src/ui outside the framework), such as a window of the shell.
    const QString ui = QStringLiteral(KV_SOURCE_DIR "/src/ui/");
    const QRegularExpression include(QStringLiteral(R"re(#include\s*"([^"]+)")re"));
    QStringList offending;
    QDirIterator it(ui + QStringLiteral("framework"), {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) continue;
        auto m = include.globalMatch(QString::fromUtf8(f.readAll()));
        while (m.hasNext()) {
            const QString header = m.next().captured(1);
            if (!header.startsWith(QStringLiteral("framework/")) && QFile::exists(ui + header)) offending << path + QStringLiteral(": ") + header;
        }
    }
    EXPECT_EQ(offending, QStringList());
}

TEST(Layering, EveryFileDialogStartsThroughTheFramework) {
    // Open, save and export dialogs start in the user's home folder or the folder last used
    // (framework/filedialogs.h); Qt's own helpers and a bare exec() start in the working folder.
    const QRegularExpression helper(QStringLiteral(R"(QFileDialog::get\w+\()"));
    EXPECT_EQ(offendingFiles(QStringLiteral(KV_SOURCE_DIR "/src"), helper), QStringList());
    const QRegularExpression made(QStringLiteral(R"(QFileDialog\s+\w+\s*[({])"));
    QStringList bypassing;
    for (const QString& path : offendingFiles(QStringLiteral(KV_SOURCE_DIR "/src"), made)) {
        QFile f(path);
        if (f.open(QIODevice::ReadOnly) && !f.readAll().contains("runFileDialog(")) bypassing << path;
    }
    EXPECT_EQ(bypassing, QStringList());
}
