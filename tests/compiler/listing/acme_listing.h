// Mechanical translation of a Quendel listing (KickAssembler syntax) into acme's syntax:
// directives renamed, forced absolute forms spelled "+2", symbol definitions without comments.
#pragma once

#include <regex>
#include <sstream>
#include <string>

namespace quendel_test {

inline std::string listing_to_acme(const std::string& listing) {
    static const std::regex label_def(R"(^\.label (\S+)\s+= (\$[0-9A-F]+) ; .*$)");
    static const std::regex abs_force(R"(^(\s+[a-z]{3})\.abs )");
    std::string out;
    std::istringstream in(listing);
    for (std::string line; std::getline(in, line);) {
        std::smatch m;
        if (std::regex_match(line, m, label_def)) {
            line = m[1].str() + " = " + m[2].str();
        } else if (line.rfind("    .byte ", 0) == 0 || line.rfind("    .fill ", 0) == 0) {
            line = "    !" + line.substr(5, line.find(';') - 5);
        } else if (line.rfind("    ", 0) == 0 && line.rfind("    ;", 0) != 0) {
            line = std::regex_replace(line.substr(0, line.find(';')), abs_force, "$1+2 ");
        }
        out += line + "\n";
    }
    return out;
}

}  // namespace quendel_test
