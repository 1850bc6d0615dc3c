#pragma once

#include <QDate>
#include <QString>


#include <QStringList>

namespace kv {

class Database;
class Filter;

// The filters of a bill history's bill page (bills, or returns with the bill returned against).
// Empty texts add nothing; an invalid date is an unticked box. Dates: both -> between
// (inclusive), only `from` -> that day, only `to` -> that day.
struct HistoryBillSearch {
    bool exact = false;
    QString vm_dh_th;  // return number (returns only)
    QString vm_dh;     // bill number; for returns the bill returned against
    QString wldw, khdh, lxr, fkfs, fplx;
    QString ywy;       // salesman or handler (not for returns)
    QDate from, to;
};

// The filters of a bill history's part page.
struct HistoryPartSearch {
    bool exact = false;
    QString ljdh, ljmc, wldw, lxr, fkfs, fplx;
    QString ywy;               // not for returns
    QString vm_dh_th, vm_dh;   // returns only
    QDate from, to;
};

// Stored dates in `column`: both valid -> between (inclusive), only one -> exactly that day.
void addDayOrRange(Filter& f, const QString& column, const QDate& from, const QDate& to);

// The conditions of a part page on lines joined with their headers: part code, part name (exact:
// the name or its "@@" codes; fuzzy: the name or ShortCode contain the text, the WubiCode contains
// "@@" + text), partner, contact, payment, invoice, then the return and bill numbers (returns) or
// the salesman, and the dates on `vm_rq`.
void addPartSearch(Filter& f, const HistoryPartSearch& s, bool returns);

// The conditions of a bill page: the bill's stored state (`kd` = `state`), the kind's `marker` in
// the number, then the return number (returns), the bill number, partner, partner code in
// `codeColumn`, contact, payment, invoice, the salesman (bills only) and the dates on `vm_rq`.
void addBillSearch(Filter& f, const HistoryBillSearch& s, bool returns, const QString& marker, const char* state,
                   const QString& codeColumn);

// The lines of one bill (`vm_dh`) or one return (`vm_dh_th`); nothing for an empty number.
Filter linesOfNumber(const QString& number, bool returns);

// Deletes a bill and what is recorded on its number: runs the statements (each binding :dh to
// `number`) in one transaction; an empty number deletes nothing.
void deleteByNumber(Database& db, const QString& number, const QStringList& statements);

}  // namespace kv
