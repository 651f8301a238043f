// Compile benchmark: a generated 5,000-line Quendel program through the whole compile entry
// (lex, parse, generate, fix-ups, metadata, listing); prints the median of several runs.
// Target: under 150 ms.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "compiler/compile.h"

namespace {

std::string generated_program(int lines) {
    std::string src;
    int written = 0;
    auto line = [&](const std::string& text) {
        src += text + "\n";
        ++written;
    };
    line("var a = 1");
    line("var b = 2");
    line("var c = 3");
    line("var w: word = 1000");
    line("var f: float = 1.5");
    for (int i = 0; written < lines; ++i) {
        const std::string k = std::to_string(i % 200);
        line("a = a + " + k);
        line("if a > b then");
        line("  b = b xor " + k);
        line("else");
        line("  w = w - a");
        line("end");
        line("while c < " + k);
        line("  c = c + 1");
        line("end");
        line("print \"N\";");
    }
    return src;
}

}  // namespace

int main() {
    const std::string source = generated_program(5000);
    std::vector<double> times;
    size_t code_size = 0;
    for (int run = 0; run < 11; ++run) {
        auto start = std::chrono::steady_clock::now();
        quendel::CompileOutput out = quendel::compile(source, {});
        auto stop = std::chrono::steady_clock::now();
        if (!out.errors.empty()) {
            std::fprintf(stderr, "unexpected error: %s\n", out.errors.front().c_str());
            return 2;
        }
        code_size = out.prg.size();
        times.push_back(std::chrono::duration<double, std::milli>(stop - start).count());
    }
    std::sort(times.begin(), times.end());
    const double median = times[times.size() / 2];
    std::printf("compile of 5000 lines (%zu program bytes): median %.2f ms (target < 150 ms)\n", code_size, median);
    return median < 150.0 ? 0 : 1;
}
