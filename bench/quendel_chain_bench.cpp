// Call-chain benchmark: programs of 500, 1,000 and 2,000 subs (and as many fns) where each one
// calls the one before it, beside programs of the same size where each calls the first one only.
// The compiler works out how deep each routine's calls go and which bodies call each other again;
// done once per routine, a chain costs about as much as the flat program. Prints the median of
// several runs of each and their ratio. Target: a ratio under 3 at every size.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "compiler/compile.h"

namespace {

// Each routine k > 0 calls routine k - 1 (a chain) or routine 0 (flat).
std::string subs_program(int count, bool chain) {
    std::string src = "var a = 0\nsub s0\n  a = a + 1\nend\n";
    for (int k = 1; k < count; ++k) {
        src += "sub s" + std::to_string(k) + "\n  call s" + std::to_string(chain ? k - 1 : 0) + "\nend\n";
    }
    return src;
}

// Without parameters: each parameter takes two bytes of zero page, which would run out.
std::string fns_program(int count, bool chain) {
    std::string src = "fn f0()\n  return 1\nend\n";
    for (int k = 1; k < count; ++k) {
        src += "fn f" + std::to_string(k) + "()\n  return f" + std::to_string(chain ? k - 1 : 0) + "() + 1\nend\n";
    }
    return src;
}

double median_ms(const std::string& source, bool& failed) {
    std::vector<double> times;
    for (int run = 0; run < 5; ++run) {
        auto start = std::chrono::steady_clock::now();
        quendel::CompileOutput out = quendel::compile(source, {});
        auto stop = std::chrono::steady_clock::now();
        if (!out.errors.empty()) {
            std::fprintf(stderr, "unexpected error: %s\n", out.errors.front().c_str());
            failed = true;
        }
        times.push_back(std::chrono::duration<double, std::milli>(stop - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

}  // namespace

int main() {
    bool failed = false;
    double worst = 0;
    for (auto [kind, make] : {std::pair{"subs", &subs_program}, std::pair{"fns", &fns_program}}) {
        for (int count : {500, 1000, 2000}) {
            const double chain = median_ms(make(count, true), failed);
            const double flat = median_ms(make(count, false), failed);
            worst = std::max(worst, chain / flat);
            std::printf("%4d %s: chain %.2f ms, flat %.2f ms, ratio %.2f\n", count, kind, chain, flat, chain / flat);
        }
    }
    std::printf("worst ratio %.2f (target < 3)\n", worst);
    return failed || worst >= 3.0 ? 1 : 0;
}
