// Keyboard, input and timing statements: the fixed sequences, and line input read from typed keys.
#include "../codegen_expr/run_program.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes body_of(const quendel::CompileOutput& out) { return Bytes(out.prg.begin() + 15, out.prg.end() - 1); }

quendel::CompileOutput compiled(const char* source) {
    auto out = quendel::compile(source, quendel::CompileOptions{});
    EXPECT_TRUE(out.errors.empty()) << source << ": " << out.errors.front();
    return out;
}

TEST(InputStatementBytes, FixedSequences) {
    const std::pair<const char*, Bytes> cases[] = {
        {"speed 1", {0xAD, 0x31, 0xD0, 0x29, 0xF0, 0x8D, 0x31, 0xD0}},
        {"speed 0", {0xAD, 0x31, 0xD0, 0x29, 0xF0, 0x8D, 0x31, 0xD0}},
        {"speed 4", {0xAD, 0x31, 0xD0, 0x29, 0xF0, 0x09, 0x03, 0x8D, 0x31, 0xD0}},
        {"speed 7", {0xAD, 0x31, 0xD0, 0x29, 0xF0, 0x09, 0x05, 0x8D, 0x31, 0xD0}},
        {"speed 47", {0xAD, 0x31, 0xD0, 0x29, 0xF0, 0x09, 0x0E, 0x8D, 0x31, 0xD0}},
        {"speed 1000", {0xAD, 0x31, 0xD0, 0x29, 0xF0, 0x09, 0x0F, 0x8D, 0x31, 0xD0}},
        {"var c = 3\nspeed c",
         {0xA9, 0x03, 0x85, 0x02, 0xA5, 0x02, 0x29, 0x0F, 0x85, 0x50, 0xAD, 0x31, 0xD0, 0x29, 0xF0, 0x05, 0x50, 0x8D,
          0x31, 0xD0}},
        {"badlines on", {0xAD, 0x31, 0xD0, 0x29, 0x7F, 0x8D, 0x31, 0xD0}},
        {"badlines off", {0xAD, 0x31, 0xD0, 0x09, 0x80, 0x8D, 0x31, 0xD0}},
        {"waitkey", {0xA9, 0x00, 0x8D, 0x00, 0xDC, 0xAD, 0x01, 0xDC, 0xC9, 0xFF, 0xF0, 0xF9}},
        {"wait key", {0x20, 0xE4, 0xFF, 0xC9, 0x00, 0xF0, 0xF9}},
        {"wait raster 100", {0xA9, 0x64, 0x85, 0x50, 0xAD, 0x12, 0xD0, 0xC5, 0x50, 0xD0, 0xF9}},
    };
    for (const auto& [source, code] : cases) EXPECT_EQ(body_of(compiled(source)), code) << source;
}

TEST(InputStatementBytes, InputLoopBranchesLandOnTheirTargets) {
    // Number input: JMP over the 4-byte buffer, then the reading loop with its digit checks.
    const Bytes number = body_of(compiled("var n = 0\ninput n"));
    const size_t loop = 4 + 3 + 4;  // after the declaration, the JMP and the buffer
    EXPECT_EQ(number[4], 0x4C);
    EXPECT_EQ(Bytes(number.begin() + loop + 16, number.begin() + loop + 30),
              (Bytes{0x26, 0xC9, 0x14, 0xF0, 0x1A, 0xC9, 0x30, 0x90, 0x0E, 0xC9, 0x3A, 0xB0, 0x0A, 0xC0}));
    EXPECT_EQ(number[loop + 29 + 1], 3);
    EXPECT_EQ(number[loop + 29 + 21], 0xD7);

    const Bytes text = body_of(compiled("var s = \"\"\ninput s"));
    const size_t at = text.size() - (21 + 26 + 4);
    EXPECT_EQ(text[at + 16], 0x1E);
    EXPECT_EQ(text[at + 20], 0x12);
    EXPECT_EQ(text[at + 21 + 1], 30);
    EXPECT_EQ(text[at + 21 + 21], 0xDF);
}

// Compiles and runs with typed keys (ASCII, "\n" is RETURN) waiting for GETIN and CHRIN.
quendel_test::Ran run_typed(const char* source, std::string_view keys) {
    quendel_test::Ran r;
    r.out = compiled(source);
    if (!r.out.errors.empty()) return r;
    r.machine->load_prg(r.out.prg);
    r.machine->type_keys(keys);
    r.machine->start_at(*r.machine->sys_address());
    r.stop = r.machine->run(20'000'000);
    EXPECT_EQ(r.stop.reason, c64sim::StopReason::Rts) << r.stop.message << "\nin:\n" << source;
    return r;
}

TEST(InputStatementRuns, NumberInputKeepsDigitsOnly) {
    const std::pair<const char*, uint8_t> cases[] = {
        {"42\n", 42}, {"\n", 0}, {"1234\n", 123}, {"999\n", 231}, {"7x1\n", 71}, {"12\x14" "3\n", 13},
    };
    for (const auto& [keys, value] : cases) {
        auto r = run_typed("var n = 5\ninput \"N\", n\nvar after = 1", keys);
        EXPECT_EQ(r.byte("n"), value) << keys;
        EXPECT_EQ(r.byte("after"), 1) << keys;
    }
}

// A word takes five digits in 16 bits, wrapping past 65535 as word arithmetic does; a float takes
// the number as whole units.
TEST(InputStatementRuns, WordAndFloatInputKeepTheirBytes) {
    const std::pair<const char*, uint16_t> cases[] = {
        {"300\n", 300}, {"65535\n", 65535}, {"65536\n", 0}, {"70000\n", 4464}, {"123456\n", 12345}, {"\n", 0},
        {"9\n", 9},
    };
    for (const auto& [keys, value] : cases) {
        auto r = run_typed("var w: word = 4097\ninput w\nvar after = 1", keys);
        EXPECT_EQ(r.word("w"), value) << keys;
        EXPECT_EQ(r.byte("after"), 1) << keys;
    }
    auto f = run_typed("var f: float = 1.5\ninput f", "37\n");
    EXPECT_EQ(f.word("f"), 37 * 256);
}

TEST(InputStatementRuns, InputWithoutAVariableIsAnErrorWithItsLine) {
    const auto errors = quendel_test::errors_of("var n = 1\ninput \"N\"\n");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors.front(), "line 2: input: no variable to read into");
}

TEST(InputStatementRuns, StringInputPointsAtItsBuffer) {
    auto r = run_typed("var s = \"\"\ninput s", "HELLO\n");
    EXPECT_EQ(r.machine->peek(r.word("s"), 6), (Bytes{'H', 'E', 'L', 'L', 'O', 0}));

    auto full = run_typed("var s = \"\"\ninput s", std::string(35, 'A') + "\n");
    Bytes expected(30, 'A');
    expected.push_back(0);
    EXPECT_EQ(full.machine->peek(full.word("s"), 31), expected);
}

TEST(InputStatementRuns, WaitsEnd) {
    auto getch = run_typed("wait key\nvar done = 1", "A");
    EXPECT_EQ(getch.byte("done"), 1);
    EXPECT_EQ(getch.machine->keys_left(), 0u);
    auto timed = run_typed("wait 0\ndelay 0\nwait 5\ndelay 2\nwait raster 10\nvar done = 1", "");
    EXPECT_EQ(timed.byte("done"), 1);
}

}  // namespace

#include "../codegen/acme_runner.h"
#include "../listing/acme_listing.h"

namespace {

// Input buffers are listed as data, so the listing reassembles with acme to the same bytes.
TEST(MemoryListing, ReassemblesToTheSameBytes) {
    const char* source =
        "var n = 0\nvar s = \"\"\nvar w: word = 1024\nvar b = array(20)\nvar ws = array_word(4)\n"
        "input \"N\", n\ninput s\nwaitkey\nwait key\nwait 3\nwait raster 9\ndelay 1\nspeed 8\nspeed n\n"
        "badlines off\npoke w + n, 1\npoke16 $c000, w\ninc w\ndec n\nfill w, n, 32\n"
        "memcopy $0400, $c000, w\ndrawmem $c000, $0400, 4, 3, 40\nnumstr n, $c100\n"
        "b[n] = 4\nws[n] = w\ns[1] = 65\n";
    quendel_test::expect_listing_reassembles(source);
}

}  // namespace
