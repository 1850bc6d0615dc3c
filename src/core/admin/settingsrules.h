#pragma once

#include "db/error.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace kv {

class Session;

// The company block (vm64_xtxz_qyxx) as the tab "企业信息" shows it. `id` is the row read
// (0: the table had no row).
struct CompanyBlock {
    qint64 id = 0;
    QString bmmc, qymc, dz, dh, cz, khyh, zh, sh, dzyx, yb, wz, zjxx;

    bool operator==(const CompanyBlock&) const = default;
};

// The eight detailed footer lines zj1 … zj8 of a company row.
struct FooterNotes {
    qint64 id = 0;
    QStringList lines = QStringList(8);

    bool operator==(const FooterNotes&) const = default;
};

// The parameters (vm64_xtsz_xtcs) of the tab "系统参数一"; the defaults are what a database
// without a parameter row shows (and what a first save stores).
struct ParameterBlock {
    qint64 id = 0;
    QString xsjg = QStringLiteral("1.0"), pfjg = QStringLiteral("1.0"), tbjg = QStringLiteral("1.0");
    QString kcsx = QStringLiteral("100"), kcxx = QStringLiteral("1");
    QString jjrk = QStringLiteral("1");  // CostRule "0" / "1" / "2"
    QString ljdh = QStringLiteral("0"), ljmc = QStringLiteral("0"), cx = QStringLiteral("0"), cd = QStringLiteral("0"),
            kw = QStringLiteral("0");  // StockMatchKey flags
    QString kv_cbjs = QStringLiteral("0");
    QString wx_qz1 = QStringLiteral("WX"), wx_qz2 = QStringLiteral("WXB");
    QString wx_qz1_true = QStringLiteral("1"), wx_qz2_true = QStringLiteral("0");
    QString sjcs = QStringLiteral("17");  // carried unchanged from the row; the value a new database has

    bool operator==(const ParameterBlock&) const = default;
};

// The print settings (vm64_xtsz_cstwo) of the tab "系统参数二".
struct PrintBlock {
    qint64 id = 0;
    QString kv_dyhb = QStringLiteral("是"), kv_dybt = QStringLiteral("是"), kv_dycx = QStringLiteral("是"),
            kv_dycd = QStringLiteral("是"), kv_dyhw = QStringLiteral("是");
    QString kv_dyys = QStringLiteral("打印退纸");
    QString kv_font;
    QString kv_btys = QStringLiteral("常规");
    QString kv_size = QStringLiteral("18"), kv_hhjj = QStringLiteral("25");
    QString kv_dyj;
    QString kv_zzs = QStringLiteral("20"), kv_tzs = QStringLiteral("15");
    QString kv_ztdx_tz = QStringLiteral("中号字体");

    bool operator==(const PrintBlock&) const = default;
};

// One print picture (vm64_xtxz_photo), identified by its row.
struct PictureRow {
    qint64 rowId = 0;
    QString xh, name, width, height, top, left;
    QByteArray photo;
};

// The picture handed to an upload: the file's bytes as they are, its name without folder, its
// kind ("bmp", "png", "jpg") and its size in pixels.
struct PictureUpload {
    QByteArray bytes;
    QString fileName;
    QString kind;
    int width = 0;
    int height = 0;
};

// The settings screen's reads and saves. Readers always take the newest row of a one-row
// table; a save edits the row read when the tab was loaded, or appends one when there was none
// (or it is gone). Saves write their action-log rows; the caller reloads the settings cache.
//
// Each save may be given the block as its tab read it (`asRead`): when another station has
// saved that block since (the newest row is no longer the one read, or a row came where there
// was none), nothing is written and the failure says so; the tab keeps what was typed.
class SettingsRules {
public:
    static const QString kSaveFailed;  // "添加数据产生错误"
    static const int kMaxPictures = 6;

    explicit SettingsRules(Session& session) : session_(session) {}

    CompanyBlock loadCompany();
    // "企业信息(保存)"; returns the id of the row written.
    Result<qint64> saveCompany(const CompanyBlock& block, const std::optional<CompanyBlock>& asRead = std::nullopt);

    FooterNotes loadFooter(qint64 companyId);
    // Sets zj1 … zj8 of the company row `id`; no log row. A row that is gone is an error.
    Status saveFooter(const FooterNotes& notes, const std::optional<FooterNotes>& asRead = std::nullopt);

    ParameterBlock loadParameters();
    // The checks in order (empty factors, prices factors that are no number above 0, limits,
    // prefixes, the hidden tax value, no match flag among part code / name / vehicle / origin),
    // then "系统参数(保存)" and the write.
    Result<qint64> saveParameters(const ParameterBlock& block, const std::optional<ParameterBlock>& asRead = std::nullopt);

    PrintBlock loadPrint();
    // "系统参数二(保存)" and the write; no checks.
    Result<qint64> savePrint(const PrintBlock& block, const std::optional<PrintBlock>& asRead = std::nullopt);

    // Pictures ordered by slot number (as a number).
    std::vector<PictureRow> pictures();
    // "系统参数二(保存微标)", then: the next slot (highest + 1, 1 when none) above six is refused,
    // an upload without a picture is refused; else one row with p_top / p_left 2. Returns the slot.
    Result<int> addPicture(const PictureUpload& upload);
    // Deletes one picture; other slots keep their numbers. No log row.
    Status removePicture(qint64 rowId);
    // The picture's place on the printed bill: whole numbers only. `asRead`: the picture as the
    // list showed it; a place another station set since is not overwritten.
    Status setPicturePosition(qint64 rowId, const QString& top, const QString& left,
                              const std::optional<PictureRow>& asRead = std::nullopt);

private:
    Session& session_;
};

}  // namespace kv
