// REU transfers: the register loads by the form of each argument, and programs that stash, fetch
// and swap blocks with an REU attached to the test machine.
#include "statement_code.h"

namespace {

using namespace quendel_test;

TEST(ReuStatementBytes, RegistersByTheFormOfEachArgument) {
    EXPECT_EQ(statement_code("reu stash $0400, 0, 0, 1000", 1),
              (Bytes{0xA9, 0x00, 0x8D, 0x02, 0xDF, 0xA9, 0x04, 0x8D, 0x03, 0xDF,   // C64 address
                     0xA9, 0x00, 0x8D, 0x04, 0xDF, 0xA9, 0x00, 0x8D, 0x05, 0xDF,   // REU address
                     0xA9, 0x00, 0x8D, 0x06, 0xDF,                                 // bank
                     0xA9, 0xE8, 0x8D, 0x07, 0xDF, 0xA9, 0x03, 0x8D, 0x08, 0xDF,   // length
                     0xA9, 0xB0, 0x8D, 0x01, 0xDF}));
    EXPECT_EQ(statement_code("var a: word = 1\nvar r: word = 2\nvar n: word = 3\nvar b = 1\nreu fetch a, b, r, n", 5),
              (Bytes{0xA5, 0x02, 0x8D, 0x02, 0xDF, 0xA5, 0x03, 0x8D, 0x03, 0xDF,   // both bytes of each word
                     0xA5, 0x04, 0x8D, 0x04, 0xDF, 0xA5, 0x05, 0x8D, 0x05, 0xDF,   //
                     0xA5, 0x08, 0x8D, 0x06, 0xDF,                                 //
                     0xA5, 0x06, 0x8D, 0x07, 0xDF, 0xA5, 0x07, 0x8D, 0x08, 0xDF,   //
                     0xA9, 0xB1, 0x8D, 0x01, 0xDF}));
    // A byte variable gives its low byte and a high byte of 0; swap is operation 2.
    const Bytes swap = statement_code("var b = 9\nreu swap $c000, 1, b, 16", 2);
    ASSERT_EQ(swap.size(), 40u);
    EXPECT_EQ(Bytes(swap.begin() + 10, swap.begin() + 20),
              (Bytes{0xA5, 0x02, 0x8D, 0x04, 0xDF, 0xA9, 0x00, 0x8D, 0x05, 0xDF}));
    EXPECT_EQ(Bytes(swap.end() - 5, swap.end()), (Bytes{0xA9, 0xB2, 0x8D, 0x01, 0xDF}));
}

// Runs with an REU attached; `memory` is poked in before the start.
std::unique_ptr<c64sim::Machine> run_with_reu(std::string_view source,
                                              const std::vector<std::pair<uint16_t, Bytes>>& memory = {},
                                              const std::vector<std::pair<uint32_t, Bytes>>& reu = {}) {
    auto out = compiled(source);
    auto m = std::make_unique<c64sim::Machine>();
    m->attach_reu();
    m->load_prg(out.prg);
    for (const auto& [address, bytes] : memory) m->poke(address, bytes);
    for (const auto& [address, bytes] : reu) {
        for (size_t i = 0; i < bytes.size(); ++i) m->reu_poke(uint32_t(address + i), bytes[i]);
    }
    m->start_at(*m->sys_address());
    const c64sim::Stop stop = m->run(5'000'000);
    EXPECT_EQ(stop.reason, c64sim::StopReason::Rts) << stop.message;
    return m;
}

Bytes pattern(size_t n, uint8_t seed) {
    Bytes b(n);
    for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(i * 13 + seed);
    return b;
}

Bytes reu_bytes(const c64sim::Machine& m, uint32_t address, size_t n) {
    Bytes b(n);
    for (size_t i = 0; i < n; ++i) b[i] = m.reu_peek(uint32_t(address + i));
    return b;
}

TEST(ReuRuns, StashThenFetchMovesExactlyLengthBytes) {
    const Bytes data = pattern(300, 5);
    auto m = run_with_reu("reu stash $c000, 2, $1000, 300\nreu fetch $c400, 2, $1000, 300", {{0xC000, data}});
    EXPECT_EQ(reu_bytes(*m, 0x21000, 300), data);
    EXPECT_EQ(m->reu_peek(0x21000 + 300), 0);
    EXPECT_EQ(m->peek(0xC400, 300), data);
    EXPECT_EQ(m->peek(0xC400 + 300), 0);
    EXPECT_EQ(m->peek(0xC3FF), 0);
}

TEST(ReuRuns, SwapExchangesTheBlocks) {
    const Bytes c64 = pattern(40, 1), reu = pattern(40, 99);
    auto m = run_with_reu("reu swap $0400, 0, $8000, 40", {{0x0400, c64}}, {{0x8000, reu}});
    EXPECT_EQ(m->peek(0x0400, 40), reu);
    EXPECT_EQ(reu_bytes(*m, 0x8000, 40), c64);
    EXPECT_EQ(m->peek(0x0400 + 40), 0x20);  // the next screen cell is untouched
}

TEST(ReuRuns, TransfersCrossTheBankEnd) {
    auto m = run_with_reu("reu stash $c000, 0, $fffe, 4\nreu fetch $c100, 0, $fffe, 4", {{0xC000, {1, 2, 3, 4}}});
    EXPECT_EQ(reu_bytes(*m, 0x0FFFE, 4), (Bytes{1, 2, 3, 4}));  // bank 0 $FFFE.. bank 1 $0001
    EXPECT_EQ(m->reu_peek(0x00000), 0);
    EXPECT_EQ(m->peek(0xC100, 4), (Bytes{1, 2, 3, 4}));
}

TEST(ReuRuns, ComputedArgumentsAreSixteenBit) {
    // 2 * 200 = 400 bytes: a computed length keeps its high byte.
    const Bytes data = pattern(400, 7);
    auto m = run_with_reu("var n = 200\nvar a: word = $c000\nreu stash a, 0, 0, n * 2\nreu fetch a + $0800, 0, 0, n * 2",
                          {{0xC000, data}});
    EXPECT_EQ(reu_bytes(*m, 0, 400), data);
    EXPECT_EQ(m->reu_peek(400), 0);
    EXPECT_EQ(m->peek(0xC800, 400), data);
}

TEST(ReuListing, Reassembles) {
    expect_listing_reassembles("var a: word = $c000\nvar b = 1\nreu stash $0400, 0, 0, 1000\nreu fetch a, b, a, a\n"
                               "reu swap a + 1, 1, b, b * 2");
}

}  // namespace
