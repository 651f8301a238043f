// The hexadecimal, binary and three-digit decimal routines: what they print or produce when run,
// their exact bytes at the address they were placed, and one copy for many calls.
#include <cctype>

#include "statement_code.h"

namespace {

using namespace quendel_test;

struct PrintCase {
    const char* source;
    const char* printed;
};

TEST(TextRoutines, PrintWhatTheValueSays) {
    const PrintCase cases[] = {
        {"print hex(171)", "AB\n"},
        {"print hex(0)", "00\n"},
        {"print hex($a5)", "A5\n"},
        {"print hex(255)", "FF\n"},
        {"print hex(9)", "09\n"},
        {"print hex(10)", "0A\n"},
        {"print bin(5)", "00000101\n"},
        {"print bin(0)", "00000000\n"},
        {"print bin(255)", "11111111\n"},
        {"print bin(128)", "10000000\n"},
        {"print str$(7)", "007\n"},
        {"print str$(0)", "000\n"},
        {"print str$(255)", "255\n"},
        {"print str$(100)", "100\n"},
        {"print str$(99)", "099\n"},
        {"var v = 200\nv = v + 3\nprint hex(v), bin(v), str$(v)", "CB11001011203\n"},
    };
    for (const PrintCase& c : cases) {
        Ran r = run(c.source);
        EXPECT_EQ(r.text(), c.printed) << c.source;
    }
}

TEST(TextRoutines, NumberTextLivesInOneBufferBehindTheRoutine) {
    Ran r = run("print str$(7), str$(200)");
    EXPECT_EQ(r.text(), "007200\n");
    auto at = routine_offset(r.out, "qd_helper_str_string");
    ASSERT_TRUE(at);
    const uint16_t buffer = static_cast<uint16_t>(0x080D + *at + 0x43);
    // The second call rewrote the digits of the first.
    EXPECT_EQ(r.machine->peek(buffer, 4), (Bytes{'2', '0', '0', 0}));
}

TEST(TextRoutines, ExactBytesAtTheirAddresses) {
    auto out = compiled("var v = 1\nprint hex(v), bin(v), str$(v)\nprint hex(2)");
    const auto& code = out.metadata.code;

    auto hex_at = routine_offset(out, "qd_helper_print_hex");
    ASSERT_TRUE(hex_at);
    const unsigned e = 0x080D + *hex_at;
    const Bytes hex = {0x48, 0x4A, 0x4A, 0x4A, 0x4A, 0x20, lo(e + 0x0B), hi(e + 0x0B), 0x68, 0x29, 0x0F,
                       0xC9, 0x0A, 0x90, 0x02, 0x69, 0x06, 0x69, 0x30, 0x4C, 0xD2, 0xFF};
    EXPECT_EQ(Bytes(code.begin() + *hex_at, code.begin() + *hex_at + 22), hex);

    auto bin_at = routine_offset(out, "qd_helper_print_bin");
    ASSERT_TRUE(bin_at);
    const Bytes bin = {0xA2, 0x08, 0x0A, 0x48, 0xA9, 0x00, 0x2A, 0x09, 0x30,
                       0x20, 0xD2, 0xFF, 0x68, 0xCA, 0xD0, 0xF2, 0x60};
    EXPECT_EQ(Bytes(code.begin() + *bin_at, code.begin() + *bin_at + 17), bin);

    auto str_at = routine_offset(out, "qd_helper_str_string");
    ASSERT_TRUE(str_at);
    // The work area: the value byte from the first store, the result pointer from the last stores.
    const uint8_t tmp = code[*str_at + 1];
    const uint8_t s = code[*str_at + 0x3A + 3];
    const unsigned f = 0x080D + *str_at;
    const unsigned b = f + 0x43;
    const Bytes str = {
        0x85, tmp, 0xA9, 0x30, 0x8D, lo(b), hi(b),                                                          // $00
        0xA5, tmp, 0xC9, 0x64, 0x90, 0x0B, 0x38, 0xE9, 0x64, 0x85, tmp, 0xEE, lo(b), hi(b), 0x4C, lo(f + 7),
        hi(f + 7),                                                                                          // $07
        0xA9, 0x30, 0x8D, lo(b + 1), hi(b + 1),                                                             // $18
        0xA5, tmp, 0xC9, 0x0A, 0x90, 0x0B, 0x38, 0xE9, 0x0A, 0x85, tmp, 0xEE, lo(b + 1), hi(b + 1), 0x4C,
        lo(f + 0x1D), hi(f + 0x1D),                                                                         // $1D
        0xA5, tmp, 0x09, 0x30, 0x8D, lo(b + 2), hi(b + 2), 0xA9, 0x00, 0x8D, lo(b + 3), hi(b + 3),          // $2E
        0xA9, lo(b), 0x85, s, 0xA9, hi(b), 0x85, static_cast<uint8_t>(s + 1), 0x60,                         // $3A
        0x30, 0x30, 0x30, 0x00};                                                                            // $43
    ASSERT_LE(*str_at + str.size(), code.size());
    EXPECT_EQ(Bytes(code.begin() + *str_at, code.begin() + *str_at + 71), str);
    EXPECT_EQ(tmp, s + 2);

    // Two hex prints, one routine: both call sites hold its address.
    size_t calls = 0;
    for (size_t i = 0; i + 2 < *hex_at; ++i) {
        if (code[i] == 0x20 && code[i + 1] == lo(e) && code[i + 2] == hi(e)) ++calls;
    }
    EXPECT_EQ(calls, 2u);
}

TEST(TextRoutines, NoCallNoRoutine) {
    auto out = compiled("print 5");
    EXPECT_TRUE(out.metadata.helper_labels.empty());
}

TEST(TextRoutines, ListingReassembles) {
    expect_listing_reassembles("var v = 1\nprint hex(v), bin(v), str$(v)\nprint hex(2)");
    // The decimal conversion's buffer behind its RTS is written as its four bytes of data.
    auto out = compiled("var v = 1\nprint str$(v)");
    EXPECT_NE(out.listing.find("; data: qd_str_string_buffer (4 bytes)"), std::string::npos) << out.listing;
    std::string lower = out.listing;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_EQ(lower.find("bmi"), std::string::npos) << out.listing;  // "000" read as instructions
}

}  // namespace
