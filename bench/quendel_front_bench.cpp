// Front-end benchmark: lexes and parses a generated 5,000-line Quendel program and reports
// the best time of several runs. Target: under 50 ms.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

#include "compiler/compile.h"

namespace {

std::string generated_program(int lines) {
    std::string src;
    int written = 0;
    auto line = [&](const std::string& text) {
        src += text + "\n";
        ++written;
    };
    line("const base = $0400");
    for (int i = 0; written < lines; ++i) {
        std::string v = "v" + std::to_string(i);
        line("var " + v + ": word = " + std::to_string(i) + " * 3 + (base shr 2)");
        line("if " + v + " > 10 and peek(base + " + std::to_string(i % 40) + ") == 32 then");
        line("  " + v + " += min(" + v + ", 7) * 2 - abs(" + v + " - 100)");
        line("  print \"value\", " + v + ", str$(" + v + " mod 10);");
        line("else");
        line("  " + v + " = (" + v + " + 1) * (" + v + " - 1) / 3");
        line("end");
        line("while " + v + " < 200");
        line("  inc " + v);
        line("end # loop " + std::to_string(i));
    }
    return src;
}

}  // namespace

int main() {
    const std::string source = generated_program(5000);
    double best_ms = 1e9;
    std::size_t statements = 0;
    for (int run = 0; run < 10; ++run) {
        auto start = std::chrono::steady_clock::now();
        quendel::ParseOutput out = quendel::parse_source(source, {});
        auto stop = std::chrono::steady_clock::now();
        statements = out.statement_lines.size();
        if (!out.errors.empty()) {
            std::fprintf(stderr, "unexpected error: %s\n", out.errors.front().c_str());
            return 2;
        }
        best_ms = std::min(best_ms, std::chrono::duration<double, std::milli>(stop - start).count());
    }
    std::printf("lex + parse of 5000 lines (%zu statements): %.2f ms (target < 50 ms)\n", statements, best_ms);
    return best_ms < 50.0 ? 0 : 1;
}
