#pragma once

#include <QString>

namespace kv {

// The support telephone number of the maker (the build setting `SupportPhone`).
QString supportPhone();
// The maker credit of prints, text prints and the print preview: "Korvex软件(" + supportPhone() + ")".
QString makerCredit();

}  // namespace kv
