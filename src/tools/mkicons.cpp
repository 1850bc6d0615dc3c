// Renders the programs' icons into an icon theme folder:
//   kv_mkicons <dir>  ->  <dir>/hicolor/<n>x<n>/apps/korvex.png, korvex-restore.png
#include "shell/appicons.h"

#include <QDir>
#include <QString>

#include <cstdio>

// Returns 2 for a wrong call and 1 at the first folder or file that cannot be written; icons saved
// before that stay on the disk.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: kv_mkicons <icon folder>\n");
        return 2;
    }
    const QDir root(QString::fromLocal8Bit(argv[1]));
    const struct {
        kv::ui::ProgramIcon which;
        const char* name;
    } icons[] = {{kv::ui::ProgramIcon::Workshop, "korvex"}, {kv::ui::ProgramIcon::Restore, "korvex-restore"}};
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        // Both %1 take the same number: 48 gives hicolor/48x48/apps.
        const QString dir = root.filePath(QStringLiteral("hicolor/%1x%1/apps").arg(size));
        // mkpath also succeeds when the folder is already there, so the tool can run again over an
        // earlier result.
        if (!QDir().mkpath(dir)) {
            std::fprintf(stderr, "kv_mkicons: cannot make %s\n", qPrintable(dir));
            return 1;
        }
        for (const auto& icon : icons) {
            const QString file = QDir(dir).filePath(QString::fromLatin1(icon.name) + QStringLiteral(".png"));
            // The image is asked for at each size, not scaled here from one large picture.
            if (!kv::ui::programIconImage(icon.which, size).save(file, "PNG")) {
                std::fprintf(stderr, "kv_mkicons: cannot write %s\n", qPrintable(file));
                return 1;
            }
        }
    }
    return 0;
}
