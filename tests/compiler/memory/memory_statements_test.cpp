// Element stores and memory statements: the exact code of the simple forms, and what the
// programs write when they run.
#include "../codegen_expr/run_program.h"
#include "compiler/codegen/expressions.h"
#include "compiler/codegen/statements.h"

namespace {

using namespace quendel_test;
using Bytes = std::vector<uint8_t>;

Bytes body_of(const quendel::CompileOutput& out) { return Bytes(out.prg.begin() + 15, out.prg.end() - 1); }

Bytes tail_of(const quendel::CompileOutput& out, size_t n) {
    const Bytes body = body_of(out);
    return n > body.size() ? body : Bytes(body.end() - static_cast<long>(n), body.end());
}

struct CodeCase {
    const char* source;
    Bytes tail;  // the last bytes before the final RTS
};

TEST(MemoryStatementBytes, SimpleFormsCompileToTheirSequences) {
    const CodeCase cases[] = {
        {"poke 53280, 1", {0xA9, 0x01, 0x85, 0x50, 0xA5, 0x50, 0x8D, 0x20, 0xD0}},
        {"poke 251, 7", {0xA9, 0x07, 0x85, 0x50, 0xA5, 0x50, 0x8D, 0xFB, 0x00}},
        {"var w: word = 1024\npoke w, 1", {0xA9, 0x01, 0x85, 0x50, 0xA0, 0x00, 0xA5, 0x50, 0x91, 0x02}},
        {"poke16 53280, 1000",
         {0xA9, 0xE8, 0x85, 0x50, 0xA9, 0x03, 0x85, 0x51, 0xA5, 0x50, 0x8D, 0x20, 0xD0, 0xA5, 0x51, 0x8D, 0x21, 0xD0}},
        {"var w: word = 1\ninc w", {0xE6, 0x02, 0xD0, 0x02, 0xE6, 0x03}},
        {"var w: word = 1\ndec w", {0xA5, 0x02, 0xD0, 0x02, 0xC6, 0x03, 0xC6, 0x02}},
        {"var b = 1\ninc b", {0xE6, 0x02}},
        {"var b = 1\ndec b", {0xC6, 0x02}},
        {"fill $0400, 1000, 32",
         {0xA9, 0x00, 0x85, 0x50, 0xA9, 0x04, 0x85, 0x51, 0xA9, 0x03, 0x85, 0x52, 0xA9, 0xE8, 0x85, 0x53,
          0xA9, 0x20, 0x85, 0x54, 0xA5, 0x54, 0xA6, 0x52, 0xF0, 0x0C, 0xA0, 0x00, 0x91, 0x50, 0xC8, 0xD0,
          0xFB, 0xE6, 0x51, 0xCA, 0xD0, 0xF4, 0xA6, 0x53, 0xF0, 0x08, 0xA0, 0x00, 0x91, 0x50, 0xC8, 0xCA,
          0xD0, 0xFA}},
        {"memcopy $0400, $c000, 100",
         {0xA9, 0x00, 0x85, 0x54, 0xA9, 0x64, 0x85, 0x55, 0xA6, 0x54, 0xF0, 0x10, 0xA0, 0x00, 0xB1, 0x50,
          0x91, 0x52, 0xC8, 0xD0, 0xF9, 0xE6, 0x51, 0xE6, 0x53, 0xCA, 0xD0, 0xF0, 0xA6, 0x55, 0xF0, 0x0A,
          0xA0, 0x00, 0xB1, 0x50, 0x91, 0x52, 0xC8, 0xCA, 0xD0, 0xF8}},
        {"var b = array(400)\nb[3] = 7", {0xA9, 0x07, 0x85, 0x50, 0xA5, 0x50, 0x8D, 0x03, 0xC0}},
        {"var w = array_word(8)\nw[3] = 700",
         {0xA9, 0xBC, 0x85, 0x50, 0xA9, 0x02, 0x85, 0x51, 0xA5, 0x50, 0x8D, 0x06, 0xC0, 0xA5, 0x51, 0x8D, 0x07, 0xC0}},
        {"var w = array_word(8)\nvar i = 2\nw[i] = 1",
         {0xA5, 0x02, 0x0A, 0xA8, 0xA5, 0x50, 0x91, 0x52, 0xC8, 0xA5, 0x51, 0x91, 0x52}},
    };
    for (const CodeCase& c : cases) {
        auto out = quendel::compile(c.source, quendel::CompileOptions{});
        ASSERT_TRUE(out.errors.empty()) << c.source << ": " << out.errors.front();
        EXPECT_EQ(tail_of(out, c.tail.size()), c.tail) << c.source;
    }
}

TEST(MemoryStatementBytes, StringCharacterStoreGoesThroughItsPointer) {
    quendel::CodeGen g(0x080D);
    g.vars["s"] = 0x16;
    g.var_types["s"] = quendel::VarType::Str;
    g.gen_stmt(quendel::stmt::ArraySet{"s", quendel::Expr(quendel::expr::Number{2}),
                                       quendel::Expr(quendel::expr::Number{65})});
    EXPECT_EQ(g.code, (Bytes{0xA9, 0x41, 0x85, 0x50, 0xA0, 0x02, 0xA5, 0x50, 0x91, 0x16}));
}

TEST(MemoryStatementBytes, ConstantLoopsOfOtherEmitters) {
    quendel::CodeGen copy(0x080D);
    quendel::emit_copy_loop(copy, 0x6000, 0x2000, 8000);
    const Bytes expected = {0xA9, 0x00, 0x85, 0x50, 0xA9, 0x60, 0x85, 0x51, 0xA9, 0x00, 0x85, 0x52, 0xA9, 0x20,
                            0x85, 0x53, 0xA2, 0x1F, 0xA0, 0x00, 0xB1, 0x50, 0x91, 0x52, 0xC8, 0xD0, 0xF9, 0xE6,
                            0x51, 0xE6, 0x53, 0xCA, 0xD0, 0xF2, 0xA0, 0x00, 0xB1, 0x50, 0x91, 0x52, 0xC8, 0xC0,
                            0x40, 0xD0, 0xF7};
    EXPECT_EQ(copy.code, expected);

    quendel::CodeGen short_copy(0x080D);
    quendel::emit_copy_loop(short_copy, 0x6000, 0x2000, 100);
    EXPECT_EQ(Bytes(short_copy.code.begin() + 16, short_copy.code.end()),
              (Bytes{0xA0, 0x00, 0xB1, 0x50, 0x91, 0x52, 0xC8, 0xC0, 0x64, 0xD0, 0xF7}));

    quendel::CodeGen fill(0x080D);
    quendel::emit_fill_pages(fill, 0x04, 4, 0x20);
    EXPECT_EQ(fill.code, (Bytes{0xA9, 0x00, 0x85, 0x50, 0xA9, 0x04, 0x85, 0x51, 0xA9, 0x04, 0x85, 0x52, 0xA9, 0x20,
                                0xA0, 0x00, 0x91, 0x50, 0xC8, 0xD0, 0xFB, 0xE6, 0x51, 0xC6, 0x52, 0xD0, 0xF3}));
}

// Bytes [from, to) of the machine's memory are all `value`; the bytes just outside are not.
void expect_range(const Ran& r, uint16_t from, uint16_t to, uint8_t value, uint8_t outside) {
    for (unsigned a = from; a < to; ++a) ASSERT_EQ(r.machine->peek(static_cast<uint16_t>(a)), value) << std::hex << a;
    EXPECT_EQ(r.machine->peek(static_cast<uint16_t>(from - 1)), outside);
    EXPECT_EQ(r.machine->peek(static_cast<uint16_t>(to)), outside);
}

const std::vector<std::pair<uint16_t, std::vector<uint8_t>>> kCleanC000 = {{0xBFFF, std::vector<uint8_t>(0x1002, 0xEE)}};

TEST(MemoryStatementRuns, PokeAtAComputedAddressUsesAllSixteenBits) {
    auto r = run("var i = 0\nfor i = 0 to 9\npoke 1024 + i, 1\nnext i\nvar w: word = 49152\npoke w + i, 9\n"
                 "poke16 $c100 + i, 1000\n",
                 kCleanC000);
    for (uint16_t a = 0x0400; a < 0x040A; ++a) EXPECT_EQ(r.machine->peek(a), 1) << a;
    EXPECT_NE(r.machine->peek(0x040A), 1);
    EXPECT_EQ(r.machine->peek(0xC00A), 9);
    EXPECT_EQ(r.machine->peek16(0xC10A), 1000);
    EXPECT_EQ(r.machine->peek(0xC10C), 0xEE);
}

TEST(MemoryStatementRuns, FillTouchesExactlyItsRange) {
    struct FillCase {
        const char* source;
        uint16_t from, to;
    };
    const FillCase cases[] = {
        {"fill $c100, 300, 7", 0xC100, 0xC100 + 300},
        {"fill $c100, 256, 7", 0xC100, 0xC200},
        {"fill $c100, 5, 7", 0xC100, 0xC105},
        {"var n: word = 513\nfill $c100, n, 7", 0xC100, 0xC100 + 513},
        {"var n = 3\nfill $c100, n * 100, 7", 0xC100, 0xC100 + 300},
        {"var i = 2\nfill $c000 + i * 128, 40, 7", 0xC100, 0xC128},
    };
    for (const FillCase& c : cases) {
        SCOPED_TRACE(c.source);
        auto r = run(c.source, kCleanC000);
        expect_range(r, c.from, c.to, 7, 0xEE);
    }
    auto none = run("fill $c100, 0, 7", kCleanC000);
    expect_range(none, 0xC100, 0xC101, 0xEE, 0xEE);
}

TEST(MemoryStatementRuns, MemcopyAndDrawmemCopyTheirBlocks) {
    std::vector<uint8_t> pattern(600);
    for (size_t i = 0; i < pattern.size(); ++i) pattern[i] = static_cast<uint8_t>(i * 7 + 1);
    auto copy = run("memcopy $c000, $c400, 300", {kCleanC000.front(), {0xC000, pattern}});
    EXPECT_EQ(copy.machine->peek(0xC400, 300), std::vector<uint8_t>(pattern.begin(), pattern.begin() + 300));
    EXPECT_EQ(copy.machine->peek(0xC400 + 300), 0xEE);
    EXPECT_EQ(copy.machine->peek(0xC3FF), 0xEE);

    auto draw = run("drawmem $c000, $c400, 3, 2, 40", {kCleanC000.front(), {0xC000, pattern}});
    EXPECT_EQ(draw.machine->peek(0xC400, 4), (Bytes{pattern[0], pattern[1], pattern[2], 0xEE}));
    EXPECT_EQ(draw.machine->peek(0xC428, 4), (Bytes{pattern[3], pattern[4], pattern[5], 0xEE}));
    EXPECT_EQ(draw.machine->peek(0xC450), 0xEE);
}

// Lengths with 16-bit values of their own, alone and inside expressions, give all 300 bytes.
TEST(MemoryStatementRuns, LengthsFromWordValuesKeepTheirHighByte) {
    const std::string values =
        "var a = array_word(4)\nvar i = 2\na[1] = 300\na[i] = 300\n"
        "type P\nvar x: int\nvar y: word\nendtype\nvar ps: P = array(3)\nps[1].y = 300\nps[i].y = 300\n"
        "var n: word = 300\nvar m: word = 100\npoke16 $ca00, 300\n";
    const std::string fn = "fn w(): word\nreturn 300\nend\n";
    const char* lengths[] = {"n",        "a[1]",           "a[i]",       "ps[1].y",
                             "ps[i].y",  "peek16($ca00)",  "w()",        "0 + a[i]",
                             "m * 3",    "m + a[1] - 100", "a[1] shr 0", "peek16($ca00) shl 1 shr 1"};
    std::vector<uint8_t> pattern(300);
    for (size_t k = 0; k < pattern.size(); ++k) pattern[k] = static_cast<uint8_t>(k * 7 + 1);
    for (const char* length : lengths) {
        SCOPED_TRACE(length);
        auto filled = run(values + "fill $c400, " + length + ", 7\n" + fn, kCleanC000);
        expect_range(filled, 0xC400, 0xC400 + 300, 7, 0xEE);
        auto copied =
            run(values + "memcopy $c600, $c400, " + length + "\n" + fn, {kCleanC000.front(), {0xC600, pattern}});
        EXPECT_TRUE(copied.machine->peek(0xC400, 300) == pattern);
        EXPECT_EQ(copied.machine->peek(0xC400 + 300), 0xEE);
    }
}

TEST(MemoryStatementRuns, ArrayAndStructStoresLandOnTheirElements) {
    auto r = run("var b = array(300)\nvar w = array_word(10)\nvar i = 0\n"
                 "for i = 0 to 9\nb[i] = i + 100\nw[i] = i + 1000\nnext i\n"
                 "b[299] = 42\nvar j: word = 7\nb[j] = 77\n");
    for (uint16_t i = 0; i < 10; ++i) {
        EXPECT_EQ(r.machine->peek(static_cast<uint16_t>(0xC000 + i)), i == 7 ? 77 : 100 + i) << i;
        EXPECT_EQ(r.machine->peek16(static_cast<uint16_t>(0xC000 + 300 + 2 * i)), 1000 + i) << i;
    }
    EXPECT_EQ(r.machine->peek(0xC000 + 299), 42);

    auto s = run("type P\nvar x: int\nvar y: word\nendtype\nvar ps: P = array(5)\nvar i = 3\n"
                 "ps[i].y = 4660\nps[i].x = 9\nps[1].y = 513\nps[1].x = 8\n");
    EXPECT_EQ(s.machine->peek(0xC000 + 9), 9);
    EXPECT_EQ(s.machine->peek16(0xC000 + 10), 4660);
    EXPECT_EQ(s.machine->peek(0xC000 + 3), 8);
    EXPECT_EQ(s.machine->peek16(0xC000 + 4), 513);
}

TEST(MemoryStatementRuns, IncDecReadAndNumberText) {
    auto r = run("var w: word = 255\ninc w\nvar v: word = 256\ndec v\nvar b = 255\ninc b\n"
                 "data 5, 200\nvar d = 0\nvar e = 0\nread d\nread e\n"
                 "var n = 255\nnumstr n, $c000\nn = 7\nnumstr n, $c010\n");
    EXPECT_EQ(r.word("w"), 256);
    EXPECT_EQ(r.word("v"), 255);
    EXPECT_EQ(r.byte("b"), 0);
    EXPECT_EQ(r.byte("d"), 5);
    EXPECT_EQ(r.byte("e"), 200);
    EXPECT_EQ(r.machine->peek(0xC000, 4), (Bytes{0x32, 0x35, 0x35, 0x00}));
    EXPECT_EQ(r.machine->peek(0xC010, 4), (Bytes{0x30, 0x30, 0x37, 0x00}));
}

}  // namespace
