#pragma once

#include "shell/settingscache.h"
#include "support/fixture.h"

#include <QByteArray>
#include <QString>

#include <gtest/gtest.h>

namespace kv::test {

// A fresh database with a company block, print settings, one logo and four bills:
//   RK20261214-0001   plain stock-in bill, three lines, freight and discount
//   RK20261214-0002   VAT stock-in bill ("增值税发票"), two lines with their tax split, supplier on file
//   RKTH20261215-0001 plain return of one line of the first bill
//   RKTH20261215-0002 VAT return of one line of the second bill
class BillFixture {
public:
    static inline const QString kPlain = QStringLiteral("RK20261214-0001");
    static inline const QString kVat = QStringLiteral("RK20261214-0002");
    static inline const QString kReturnPlain = QStringLiteral("RKTH20261215-0001");
    static inline const QString kReturnVat = QStringLiteral("RKTH20261215-0002");

    BillFixture();

    Database& db() { return tmp_.db(); }
    TempDb& temp() { return tmp_; }
    // The settings as the main window would hold them (reload after changing the tables).
    SettingsCache& settings() { return settings_; }
    void reloadSettings() { settings_.reload(tmp_.db()); }
    // Changes a print setting of the newest vm64_xtsz_cstwo row and reloads.
    void setPrintSetting(const QString& column, const QString& value);

    // Adds a stock-in line (tax columns empty, amounts with their "0.00" twins).
    void addLine(const QString& number, const QString& xh, const QString& ljdh, const QString& ljmc,
                 const QString& kcsl, const QString& ckjj);
    // Adds a bill header with a payable and no lines.
    void addBill(const QString& number, const QString& fplx, const QString& yf, const QString& yhje,
                 const QString& yfje);

    // A small logo as bitmap bytes.
    static QByteArray logoBitmap(int width = 48, int height = 40);

private:
    TempDb tmp_;
    SettingsCache settings_;
};

// Compares `actual` with the file `name` under tests/report/expected. With KV_UPDATE_EXPECTED=1 in
// the environment the file is written instead (check the new contents by eye before keeping them).
::testing::AssertionResult matchesExpected(const QByteArray& actual, const QString& name);

}  // namespace kv::test
