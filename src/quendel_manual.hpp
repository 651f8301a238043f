// The Quendel manual: a PDF built into the program, printed from docs/manual/ at build time.
#pragma once

#include <string_view>

namespace bl {

// The PDF's bytes, as built into this program.
std::string_view quendel_manual_pdf();

}  // namespace bl
