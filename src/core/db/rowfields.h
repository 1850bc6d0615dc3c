#pragma once

#include "db/database.h"

#include <initializer_list>
#include <utility>

namespace kv {

// Reads text fields of a record from the columns of a row: each pair names the field and its column.
template <class Record>
void readTexts(const Row& row, Record& record, std::initializer_list<std::pair<QString Record::*, const char*>> fields) {
    for (const auto& [field, column] : fields) record.*field = row.text(QString::fromLatin1(column));
}

}  // namespace kv
