// The compile entry (stage order, image layout, errors) and the quendelc command line.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

#include "compiler/compile.h"
#include "compiler/dump.h"

namespace quendel {
namespace {

namespace fs = std::filesystem;
using Texts = std::vector<std::string>;
using Bytes = std::vector<std::uint8_t>;

const Bytes kStub = {0x01, 0x08, 0x0B, 0x08, 0x0A, 0x00, 0x9E, 0x32, 0x30, 0x36, 0x31, 0x00, 0x00, 0x00};

Bytes prefix(const Bytes& b, std::size_t n) { return Bytes(b.begin(), b.begin() + static_cast<long>(std::min(n, b.size()))); }

TEST(CompileEntry, EmptySourceGivesTheHeaderAndTheEmptyProgram) {
    CompileOutput out = compile("", {});
    EXPECT_TRUE(out.errors.empty());
    ASSERT_GE(out.prg.size(), kStub.size());
    EXPECT_EQ(prefix(out.prg, kStub.size()), kStub);
    EXPECT_EQ(Bytes(out.prg.begin() + 14, out.prg.end()), out.metadata.code);
    EXPECT_EQ(out.metadata.origin, 2061);
}

TEST(CompileEntry, WithoutTheStubTheCodeStartsAt0801) {
    CompileOptions options;
    options.basic_stub = false;
    CompileOutput out = compile("", options);
    EXPECT_EQ(prefix(out.prg, 2), (Bytes{0x01, 0x08}));
    EXPECT_EQ(Bytes(out.prg.begin() + 2, out.prg.end()), out.metadata.code);
    EXPECT_EQ(out.metadata.origin, 2049);
}

TEST(CompileEntry, ErrorsComeInStageOrder) {
    CompileOutput out = compile("var a\n)\n\n\n\n\n\n\na = 1 @\n", {});
    EXPECT_EQ(out.errors, (Texts{"line 9: unknown character '@'", "line 2: unexpected ')'"}));
}

TEST(CompileEntry, AStrayCharacterIsIgnoredAfterItsError) {
    const char* clean = "var a = 1\nprint a\n";
    const char* stray = "var a = 1\nprint a ~\n";
    CompileOutput good = compile(clean, {});
    CompileOutput bad = compile(stray, {});
    EXPECT_EQ(bad.errors, (Texts{"line 2: unknown character '~'"}));
    EXPECT_EQ(bad.prg, good.prg);
}

TEST(CompileEntry, TheListingNamesTheSourcePathOnlyWhenGiven) {
    const std::string path = "/some/where/game.qd";
    EXPECT_NE(compile("", {}, path).listing.find(path), std::string::npos);
    EXPECT_EQ(compile("", {}).listing.find("game.qd"), std::string::npos);
}

// --- the command line ---

struct CliRun {
    int status = -1;
    std::string out, err;
};

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class Quendelc : public ::testing::Test {
protected:
    void SetUp() override {
        const char* exe = std::getenv("QUENDELC");
        if (!exe) GTEST_SKIP() << "QUENDELC is not set";
        exe_ = exe;
        dir_ = fs::temp_directory_path() / ("quendelc-test-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override {
        std::error_code ec;
        if (!dir_.empty()) fs::remove_all(dir_, ec);
    }
    fs::path write(const std::string& name, const std::string& text) {
        std::ofstream(dir_ / name, std::ios::binary) << text;
        return dir_ / name;
    }
    CliRun run(const std::string& args) {
        std::string cmd = "cd '" + dir_.string() + "' && '" + exe_ + "' " + args + " >out.txt 2>err.txt";
        CliRun r;
        int raw = std::system(cmd.c_str());
        r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        r.out = slurp(dir_ / "out.txt");
        r.err = slurp(dir_ / "err.txt");
        return r;
    }
    std::string exe_;
    fs::path dir_;
};

TEST_F(Quendelc, WritesTheProgramAndExitsZeroWithoutErrors) {
    write("ok.qd", "var a = 2\nprint a\n");
    CliRun r = run("ok.qd -o ok.prg --listing ok.asm --sym ok.sym --vs ok.vs --dbg ok.dbg");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    CompileOutput expected = compile("var a = 2\nprint a\n", {}, "ok.qd");
    std::string prg = slurp(dir_ / "ok.prg");
    EXPECT_EQ(Bytes(prg.begin(), prg.end()), expected.prg);
    EXPECT_EQ(slurp(dir_ / "ok.asm"), expected.listing);
    for (const char* f : {"ok.sym", "ok.vs", "ok.dbg"}) EXPECT_TRUE(fs::exists(dir_ / f)) << f;
}

TEST_F(Quendelc, PrintsEveryErrorOnItsOwnLineAndExitsOne) {
    write("bad.qd", "x = 1\n)\n");
    CliRun r = run("bad.qd --no-basic-stub -o bad.prg");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "line 1: variable 'x' is not declared (use 'var x' first)\nline 2: unexpected ')'\n");
    // A program with errors would crash when run: no output file is written.
    EXPECT_FALSE(fs::exists(dir_ / "bad.prg"));
}

TEST_F(Quendelc, ErrorsLeaveEarlierOutputFilesAsTheyWere) {
    write("bad.qd", "x = 1\n");
    const char* outputs[] = {"old.prg", "old.asm", "old.sym", "old.vs", "old.dbg"};
    for (const char* f : outputs) write(f, std::string("earlier ") + f);
    CliRun r = run("bad.qd -o old.prg --listing old.asm --sym old.sym --vs old.vs --dbg old.dbg");
    EXPECT_EQ(r.status, 1);
    for (const char* f : outputs) EXPECT_EQ(slurp(dir_ / f), std::string("earlier ") + f) << f;
    for (const auto& entry : fs::directory_iterator(dir_)) {
        EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos) << entry.path();
    }
}

TEST_F(Quendelc, AnOutputThatIsAFolderReportsTheRenameError) {
    write("ok.qd", "var a = 1\n");
    fs::create_directories(dir_ / "out.prg");
    CliRun r = run("ok.qd -o out.prg");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "quendelc: cannot write 'out.prg': Is a directory (os error 21)\n");
    EXPECT_TRUE(fs::is_directory(dir_ / "out.prg"));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_ / "out.prg"), fs::directory_iterator{}), 0);
}

TEST_F(Quendelc, AnOutputThatIsAFifoOrStandardOutputIsWrittenIntoNotReplaced) {
    write("ok.qd", "var a = 1\n");
    const Bytes expected = compile("var a = 1\n", {}, "ok.qd").prg;
    const fs::path fifo = dir_ / "pipe.prg";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // The reader waits on the FIFO beside the compiler; the FIFO must stay a FIFO.
    std::string got;
    std::thread reader([&] { got = slurp(fifo); });
    CliRun r = run("ok.qd -o pipe.prg");
    // A compiler that never opened the FIFO must not leave the reader waiting.
    const int release = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (release >= 0) ::close(release);
    reader.join();
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Bytes(got.begin(), got.end()), expected);
    EXPECT_TRUE(fs::is_fifo(fs::symlink_status(fifo)));
    // Standard output, as a pipe and as a regular file.
    r = run("ok.qd -o /dev/stdout | cat");
    EXPECT_EQ(Bytes(r.out.begin(), r.out.end()), expected);
    r = run("ok.qd -o /dev/stdout");
    EXPECT_EQ(Bytes(r.out.begin(), r.out.end()), expected) << r.err;
    // A link to a regular file stays a link; the file gets the program.
    write("real.prg", "old");
    fs::create_symlink(dir_ / "real.prg", dir_ / "link.prg");
    EXPECT_EQ(run("ok.qd -o link.prg").status, 0);
    EXPECT_TRUE(fs::is_symlink(dir_ / "link.prg"));
    got = slurp(dir_ / "real.prg");
    EXPECT_EQ(Bytes(got.begin(), got.end()), expected);
}

TEST_F(Quendelc, AnOutputFileKeepsItsMode) {
    write("ok.qd", "var a = 1\n");
    for (const fs::perms mode : {fs::perms(0600), fs::perms(0755), fs::perms(0640)}) {
        for (const char* out : {"mode.prg", "mode.asm"}) {
            write(out, "old");
            fs::permissions(dir_ / out, mode);
        }
        CliRun r = run("ok.qd -o mode.prg --listing mode.asm");
        EXPECT_EQ(r.status, 0) << r.err;
        for (const char* out : {"mode.prg", "mode.asm"}) {
            EXPECT_NE(slurp(dir_ / out), "old") << out;
            EXPECT_EQ(fs::status(dir_ / out).permissions(), mode) << out;
        }
    }
}

TEST_F(Quendelc, ExplicitMode) {
    write("e.qd", "var a\n");
    EXPECT_EQ(run("e.qd").status, 0);
    CliRun r = run("e.qd --explicit");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("'explicit' mode: 'var a' has no type"), std::string::npos) << r.err;
}

TEST_F(Quendelc, UnreadableFilesAndBadArgumentsExitTwo) {
    CliRun missing = run("missing.qd");
    EXPECT_EQ(missing.status, 2);
    EXPECT_EQ(missing.err, "quendelc: cannot read 'missing.qd': No such file or directory (os error 2)\n");
    fs::create_directories(dir_ / "folder.qd");
    EXPECT_EQ(run("folder.qd").status, 2);
    write("ok.qd", "");
    for (const char* args : {"", "ok.qd --dump nothing", "ok.qd --bogus", "ok.qd -o", "ok.qd other.qd"}) {
        CliRun r = run(args);
        EXPECT_EQ(r.status, 2) << args;
        EXPECT_NE(r.err.find("usage: quendelc"), std::string::npos) << args;
    }
    // An output that cannot be written is reported, and nothing half-written is left.
    CliRun r = run("ok.qd -o no/such/dir/ok.prg");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("cannot write 'no/such/dir/ok.prg'"), std::string::npos) << r.err;
}

TEST_F(Quendelc, DumpsTokensAndTrees) {
    write("d.qd", "PRINT# 2, $FF, 1.5 # note\nx = str$(-3 + 1)\n");
    CliRun tokens = run("d.qd --dump tokens");
    EXPECT_EQ(tokens.out,
              "1\tPrintHash\n1\tNumber(2)\n1\tComma\n1\tNumber(255)\n1\tComma\n1\tFixedLit(384)\n1\tNewline\n"
              "2\tIdent(\"x\")\n2\tAssign\n2\tStrN\n2\tLParen\n2\tMinus\n2\tNumber(3)\n2\tPlus\n2\tNumber(1)\n2\tRParen\n"
              "2\tNewline\n3\tEof\n");
    CliRun ast = run("d.qd --dump ast");
    EXPECT_EQ(ast.out,
              "PrintHash { channel: Number(2), args: [Number(255), FixedLit(384)] }\n"
              "Assign(\"x\", StrN(Number(-4)))\n");
    EXPECT_EQ(ast.status, 1);
    EXPECT_EQ(ast.err.rfind("line 2: variable 'x' is not declared (use 'var x' first)\n", 0), 0u) << ast.err;
}

}  // namespace
}  // namespace quendel
