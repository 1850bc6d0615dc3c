#pragma once

#include <QString>

#include <array>
#include <cstddef>

namespace kv {

// One text field of a family's variants: the field and its value for each kind, in the order of
// the kinds' enum (nullptr: the variant leaves the field empty).
template <class Variant, std::size_t Kinds>
struct VariantText {
    QString Variant::*field;
    std::array<const char*, Kinds> values;
};

// Fills the text fields of the variant of kind `k` from its rows.
template <class Variant, std::size_t Kinds, std::size_t Rows>
void applyVariantTexts(Variant& v, const VariantText<Variant, Kinds> (&rows)[Rows], std::size_t k) {
    for (const auto& row : rows)
        if (row.values[k]) v.*row.field = QString::fromUtf8(row.values[k]);
}

}  // namespace kv
