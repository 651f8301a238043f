// quendelc: the Quendel compiler's command line.
//   quendelc FILE.qd [-o OUT.prg] [--no-basic-stub] [--explicit] [--listing FILE]
//            [--sym FILE] [--vs FILE] [--dbg FILE] [--dump tokens|ast]
// Prints every error on standard error, one per line; exits 1 when there are errors (and then
// writes no file), 2 when the command line or a file is unusable, 0 otherwise.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <system_error>
#include <unistd.h>
#include <vector>

#include "compiler/assets/asset_file.h"
#include "compiler/compile.h"
#include "compiler/dump.h"
#include "compiler/symbols.h"

namespace {

constexpr const char* kUsage =
    "usage: quendelc FILE.qd [-o OUT.prg] [--no-basic-stub] [--explicit] [--listing FILE]\n"
    "                [--sym FILE] [--vs FILE] [--dbg FILE] [--dump tokens|ast]\n";

struct Args {
    std::string source;
    std::optional<std::string> out, listing, sym, vs, dbg, dump;
    quendel::CompileOptions options;
};

bool parse_args(int argc, char** argv, Args& args, std::string& problem) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&](std::optional<std::string>& slot) {
            if (i + 1 >= argc) {
                problem = "missing value after " + a;
                return false;
            }
            slot = argv[++i];
            return true;
        };
        if (a == "-o") {
            if (!value(args.out)) return false;
        } else if (a == "--listing") {
            if (!value(args.listing)) return false;
        } else if (a == "--sym") {
            if (!value(args.sym)) return false;
        } else if (a == "--vs") {
            if (!value(args.vs)) return false;
        } else if (a == "--dbg") {
            if (!value(args.dbg)) return false;
        } else if (a == "--dump") {
            if (!value(args.dump)) return false;
            if (*args.dump != "tokens" && *args.dump != "ast") {
                problem = "--dump takes tokens or ast, not '" + *args.dump + "'";
                return false;
            }
        } else if (a == "--no-basic-stub") {
            args.options.basic_stub = false;
        } else if (a == "--explicit") {
            args.options.explicit_ = true;
        } else if (!a.empty() && a[0] == '-') {
            problem = "unknown option " + a;
            return false;
        } else if (args.source.empty()) {
            args.source = a;
        } else {
            problem = "more than one source file: " + a;
            return false;
        }
    }
    if (args.source.empty()) problem = "no source file given";
    return problem.empty();
}

// The descriptor that "/dev/stdout", "/dev/stderr" or "/dev/fd/N" names in this process, or -1.
int descriptor_of(const std::string& path) {
    if (path == "/dev/stdout") return 1;
    if (path == "/dev/stderr") return 2;
    const std::string fd_prefix = "/dev/fd/";
    if (path.size() > fd_prefix.size() && path.compare(0, fd_prefix.size(), fd_prefix) == 0 &&
        path.find_first_not_of("0123456789", fd_prefix.size()) == std::string::npos && path.size() < fd_prefix.size() + 9) {
        return std::stoi(path.substr(fd_prefix.size()));
    }
    return -1;
}

// Writes `data` straight into an existing target that is not a regular file (a device, a FIFO),
// which renaming would replace by a regular file; a name of one of this process's descriptors
// ("-o /dev/stdout") through the descriptor, whatever it is (a socket cannot be opened by name).
bool write_into(const std::string& path, const void* data, std::size_t size) {
    const int named = descriptor_of(path);
    const int fd = named >= 0 ? named : ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC | O_NOCTTY);
    int err = fd < 0 ? errno : 0;
    for (std::size_t done = 0; fd >= 0 && !err && done < size;) {
        const ssize_t n = ::write(fd, static_cast<const char*>(data) + done, size - done);
        if (n < 0 && errno != EINTR) err = errno;
        if (n > 0) done += static_cast<std::size_t>(n);
    }
    if (named < 0 && fd >= 0 && ::close(fd) != 0 && !err) err = errno;
    if (!err) return true;
    std::cerr << "quendelc: cannot write '" << path << "': " << quendel::os_error_text(err) << "\n";
    return false;
}

// Writes `data` to `path` through a temporary file in the same folder renamed over it, so a
// failed write leaves any earlier file as it was, and the new file has the earlier one's mode. A
// link to a regular file stays a link: the file it leads to is replaced.
bool write_file(const std::string& path, const void* data, std::size_t size) {
    namespace fs = std::filesystem;
    fs::path target(path);
    std::error_code ec;
    const fs::file_status existing = fs::status(target, ec);
    if (descriptor_of(path) >= 0 || (fs::exists(existing) && !fs::is_regular_file(existing))) {
        return write_into(path, data, size);
    }
    if (fs::is_symlink(fs::symlink_status(target, ec))) {
        const fs::path resolved = fs::canonical(target, ec);
        if (!ec) target = resolved;
    }
    fs::path temp = target;
    temp += ".tmp-" + std::to_string(::getpid());
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
        out.flush();
        if (!out) {
            int err = errno;
            std::error_code ignored;
            fs::remove(temp, ignored);
            std::cerr << "quendelc: cannot write '" << path << "': " << quendel::os_error_text(err ? err : EIO) << "\n";
            return false;
        }
    }
    // The replacement keeps the existing file's mode (a private file stays private).
    ec.clear();
    if (fs::is_regular_file(existing)) fs::permissions(temp, existing.permissions(), ec);
    if (!ec) fs::rename(temp, target, ec);
    if (ec) {
        std::error_code ignored;  // the rename's error is the one to report
        fs::remove(temp, ignored);
        std::cerr << "quendelc: cannot write '" << path << "': " << quendel::os_error_text(ec.value()) << "\n";
        return false;
    }
    return true;
}

bool write_text(const std::optional<std::string>& path, const std::string& text) {
    return !path || write_file(*path, text.data(), text.size());
}

}  // namespace

int main(int argc, char** argv) {
    Args args;
    std::string problem;
    if (!parse_args(argc, argv, args, problem)) {
        std::cerr << "quendelc: " << problem << "\n" << kUsage;
        return 2;
    }
    quendel::FileRead file = quendel::read_capped_file(args.source, quendel::kMaxSourceTextBytes);
    if (!file.bytes) {
        std::cerr << "quendelc: cannot read '" << args.source << "': " << file.error << "\n";
        return 2;
    }
    const std::string source(file.bytes->begin(), file.bytes->end());

    if (args.dump) {
        std::cout << (*args.dump == "tokens" ? quendel::dump_tokens(source) : quendel::dump_ast(source, args.options, args.source));
    }
    quendel::CompileOutput result = quendel::compile(source, args.options, args.source);
    for (const std::string& e : result.errors) std::cerr << e << "\n";
    // A program with errors would crash when run: nothing is written, earlier files stay.
    if (!result.errors.empty()) return 1;

    bool written = true;
    if (args.out) written = write_file(*args.out, result.prg.data(), result.prg.size()) && written;
    written = write_text(args.listing, result.listing) && written;
    written = write_text(args.sym, quendel::write_symbol_labels(result.metadata)) && written;
    written = write_text(args.vs, quendel::write_vice_labels(result.metadata)) && written;
    written = write_text(args.dbg, quendel::write_debugger_xml(result.metadata, args.source)) && written;
    if (!written) return 2;
    return 0;
}
