// Assembles a source text with Debian's acme and returns the plain binary it writes.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace quendel_test {

struct AcmeResult {
    bool ok = false;
    std::vector<uint8_t> bytes;
    std::string messages;
};

inline AcmeResult run_acme(const std::string& source) {
    namespace fs = std::filesystem;
    char tmpl[] = "/tmp/quendel-acme-XXXXXX";
    AcmeResult result;
    if (!mkdtemp(tmpl)) return result;
    fs::path dir = tmpl;
    {
        std::ofstream(dir / "in.a") << source;
    }
    std::string cmd = "cd '" + dir.string() + "' && acme -f plain -o out.bin in.a > msg.txt 2>&1";
    int rc = std::system(cmd.c_str());
    std::ifstream msg(dir / "msg.txt");
    result.messages.assign(std::istreambuf_iterator<char>(msg), {});
    std::ifstream bin(dir / "out.bin", std::ios::binary);
    result.bytes.assign(std::istreambuf_iterator<char>(bin), {});
    result.ok = rc == 0;
    fs::remove_all(dir);
    return result;
}

}  // namespace quendel_test
