#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

namespace kv {

class Database;

// One row of the print pictures (vm64_xtxz_photo): the image bytes (a bitmap as uploaded), its
// slot number and its place on the printed bill, all as stored.
struct PrintPicture {
    QByteArray photo;
    QString xh;
    QString p_top, p_left;
};

// All picture rows, ordered by slot number read as a number (rows of one slot in the order
// they were stored).
std::vector<PrintPicture> readPrintPictures(Database& db);

}  // namespace kv
