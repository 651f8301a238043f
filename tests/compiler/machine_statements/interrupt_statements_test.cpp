// Interrupt statements: the code that programs the hardware and the vectors, handlers found
// before and after the statement, and programs whose handlers run on the raster line, on the CIA 1
// timer and on an NMI.
#include "statement_code.h"

namespace {

using namespace quendel_test;

const Bytes kIrqSetup = {0x78, 0xA9, 0x7F, 0x8D, 0x0D, 0xDC,  // SEI, CIA 1 sources off
                         0xAD, 0x19, 0xD0, 0x8D, 0x19, 0xD0,  // acknowledge the VIC-II
                         0xAD, 0x11, 0xD0, 0x29, 0x7F, 0x8D, 0x11, 0xD0};

Bytes cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

uint16_t sub_address(const quendel::CompileOutput& out, const std::string& name) {
    for (const auto& s : out.metadata.subs) {
        if (s.name == name) return s.addr;
    }
    ADD_FAILURE() << "no sub " << name;
    return 0;
}

TEST(InterruptStatementBytes, VectorsByTheFormOfTheHandler) {
    EXPECT_EQ(statement_code("irq $c800, 200", 1),
              cat({kIrqSetup, {0xA9, 0xC8, 0x8D, 0x12, 0xD0, 0xA9, 0x01, 0x8D, 0x1A, 0xD0,  //
                               0xA9, 0x00, 0x8D, 0x14, 0x03, 0xA9, 0xC8, 0x8D, 0x15, 0x03, 0x58}}));
    EXPECT_EQ(statement_code("var h: word = $c800\nirq h", 2),
              cat({kIrqSetup, {0xA9, 0x00, 0x8D, 0x12, 0xD0, 0xA9, 0x01, 0x8D, 0x1A, 0xD0,  //
                               0xA5, 0x02, 0x8D, 0x14, 0x03, 0xA5, 0x03, 0x8D, 0x15, 0x03, 0x58}}));
    EXPECT_EQ(statement_code("cia_timer 19656, $c000", 1),
              (Bytes{0x78, 0xA9, 0x7F, 0x8D, 0x0D, 0xDC,                                   //
                     0xA9, 0xC8, 0x85, 0x50, 0xA9, 0x4C, 0x85, 0x51,                       // period into t, t+1
                     0xA5, 0x50, 0x8D, 0x04, 0xDC, 0xA5, 0x51, 0x8D, 0x05, 0xDC,           // timer A latch
                     0xA9, 0x00, 0x8D, 0x14, 0x03, 0xA9, 0xC0, 0x8D, 0x15, 0x03,           // vector
                     0xA9, 0x81, 0x8D, 0x0D, 0xDC, 0xA9, 0x01, 0x8D, 0x0E, 0xDC, 0x58}));
    EXPECT_EQ(statement_code("nmi $c000", 1),
              (Bytes{0x78, 0xA9, 0x00, 0x8D, 0x18, 0x03, 0xA9, 0xC0, 0x8D, 0x19, 0x03, 0x58}));
    EXPECT_EQ(statement_code("irq_exit", 1), (Bytes{0x4C, 0x81, 0xEA}));
    EXPECT_EQ(statement_code("nmi_exit", 1), (Bytes{0x4C, 0x47, 0xFE}));
}

TEST(InterruptStatementBytes, SubsBeforeAndAfterTheStatement) {
    const char* source = "sub early\n  irq_exit\nend\nirq early\nirq late, 10\nnmi late\nsub late\n  nmi_exit\nend";
    auto out = compiled(source);
    const uint16_t early = sub_address(out, "early");
    const uint16_t late = sub_address(out, "late");
    auto vector_bytes = [&](uint32_t line, size_t from_end) {
        const Bytes code = statement_code(out, line);
        return Bytes(code.end() - static_cast<long>(from_end), code.end());
    };
    EXPECT_EQ(vector_bytes(4, 11), (Bytes{0xA9, lo(early), 0x8D, 0x14, 0x03, 0xA9, hi(early), 0x8D, 0x15, 0x03, 0x58}));
    EXPECT_EQ(vector_bytes(5, 11), (Bytes{0xA9, lo(late), 0x8D, 0x14, 0x03, 0xA9, hi(late), 0x8D, 0x15, 0x03, 0x58}));
    EXPECT_EQ(vector_bytes(6, 11), (Bytes{0xA9, lo(late), 0x8D, 0x18, 0x03, 0xA9, hi(late), 0x8D, 0x19, 0x03, 0x58}));
}

TEST(InterruptStatementErrors, HandlerThatNoSubDefines) {
    auto out = quendel::compile("print 1\nirq nowhere, 10\nnmi elsewhere", quendel::CompileOptions{});
    EXPECT_EQ(out.errors, (std::vector<std::string>{"line 2: interrupt handler: Undefined subroutine: nowhere",
                                                    "line 3: interrupt handler: Undefined subroutine: elsewhere"}));
}

// Compiles, loads and starts a program without running it.
std::unique_ptr<c64sim::Machine> started(const quendel::CompileOutput& out) {
    auto m = std::make_unique<c64sim::Machine>();
    m->load_prg(out.prg);
    m->start_at(*m->sys_address());
    return m;
}

constexpr uint64_t kFrame = 63 * 312;

TEST(InterruptRuns, RasterHandlerCountsFiftyFrames) {
    auto out = compiled(
        "var count\nirq on_raster, 100\nwhile count < 50\nend\npoke $d01a, 0\n"
        "sub on_raster\n  inc count\n  asm {\n    lda #$01\n    sta $d019\n  }\n  irq_exit\nend");
    auto m = started(out);
    const c64sim::Stop stop = m->run(60 * kFrame);
    ASSERT_EQ(stop.reason, c64sim::StopReason::Rts) << stop.message;
    EXPECT_EQ(m->peek(0x02), 50);  // count, as the main loop saw it
    // Fifty interrupts on line 100 take 49 frames after the first one.
    EXPECT_GE(m->cycles(), 49 * kFrame);
    EXPECT_LE(m->cycles(), 51 * kFrame);
}

TEST(InterruptRuns, CiaTimerHandlerRunsAtItsPeriod) {
    for (unsigned period : {5000u, 19656u}) {
        auto out = compiled("var ticks: word\ncia_timer " + std::to_string(period) +
                            ", on_timer\nloop\nend\nsub on_timer\n  inc ticks\n  asm {\n    lda $dc0d\n  }\n  irq_exit\nend");
        auto m = started(out);
        const uint64_t budget = 2'000'000;
        m->run(budget);
        const double expected = double(budget) / (period + 1);
        const double ticks = m->peek16(0x02);
        EXPECT_NEAR(ticks, expected, 1.0) << period;
    }
}

TEST(InterruptRuns, WordVariableHandlerAndNmi) {
    // A handler in memory at $C800: count at $C100, acknowledge, leave through the KERNAL.
    const Bytes handler = {0xEE, 0x00, 0xC1, 0xAD, 0x19, 0xD0, 0x8D, 0x19, 0xD0, 0x4C, 0x81, 0xEA};
    Ran r = run("var h: word = $c800\nirq h, 50\nwhile peek($c100) < 3\nend\npoke $d01a, 0", {{0xC800, handler}},
                10 * kFrame);
    EXPECT_EQ(r.machine->peek16(0x0314), 0xC800);
    EXPECT_EQ(r.machine->peek(0xC100), 3);

    auto out = compiled("var hits\nnmi on_nmi\nwhile hits == 0\nend\nsub on_nmi\n  inc hits\n  nmi_exit\nend");
    auto m = started(out);
    m->run(5000);
    EXPECT_EQ(m->peek(0x02), 0);
    m->raise_nmi();
    const c64sim::Stop stop = m->run(100000);
    EXPECT_EQ(stop.reason, c64sim::StopReason::Rts) << stop.message;
    EXPECT_EQ(m->peek(0x02), 1);
    EXPECT_EQ(m->peek16(0x0318), sub_address(out, "on_nmi"));
}

// A handler that computes with words (scratch bytes, the multiply) interrupts a main program that
// computes the same product twice and counts disagreements, and a delay whose frame counter is a
// scratch byte. NMIs are raised every few thousand cycles by the test; the KERNAL saves no
// register before an NMI handler.
struct HandlerKind {
    const char* name;
    std::string install;
    std::string leave;
    bool nmi;
};

const HandlerKind kHandlerKinds[] = {
    {"raster", "irq h, 100", "poke $d019, 1\n  irq_exit", false},
    {"cia timer", "cia_timer 17000, h", "hak = peek($dc0d)\n  irq_exit", false},
    {"nmi", "nmi h", "nmi_exit", true},
};

std::string with_handler(const HandlerKind& kind, const std::string& main) {
    return "var tick: word = 0\nvar hw: word = 0\nvar hak = 0\n" + kind.install + "\n" + main +
           "\nsub h\n  tick = tick + 1\n  hw = (tick + 3) * (tick + 5) + hw * 3\n  " + kind.leave + "\nend";
}

// Runs to the final RTS, raising an NMI every 5000 cycles for an NMI handler (more than the
// handler takes, so that NMIs do not nest).
c64sim::Stop run_interrupted(c64sim::Machine& m, bool nmi, uint64_t budget) {
    c64sim::Stop stop;
    for (uint64_t spent = 0; spent < budget; spent += 5000) {
        if (nmi) m.raise_nmi();
        stop = m.run(5000);
        if (stop.reason != c64sim::StopReason::CycleLimit) break;
    }
    return stop;
}

TEST(InterruptRuns, HandlersKeepTheBytesOfTheCodeTheyInterrupt) {
    for (const HandlerKind& kind : kHandlerKinds) {
        SCOPED_TRACE(kind.name);
        auto out = compiled(with_handler(kind,
                                         "var i = 0\nvar j = 0\nvar r: word = 0\nvar q: word = 0\nvar bad = 0\n"
                                         "for i = 0 to 199\n  for j = 0 to 99\n    r = (i + 1) * (j + 2)\n"
                                         "    q = (i + 1) * (j + 2)\n    if r != q then\n      bad = bad + 1\n"
                                         "    end\n  next\nnext\nprint bad"));
        auto m = started(out);
        const c64sim::Stop stop = run_interrupted(*m, kind.nmi, 100'000'000);
        ASSERT_EQ(stop.reason, c64sim::StopReason::Rts) << stop.message;
        EXPECT_EQ(m->output_text(), "0\n");
        EXPECT_GT(m->peek16(0x02), 100) << "the handler ran";

        // delay counts 50 frames in a scratch byte while the handler runs (a frame whose line 200
        // the handler covers counts later, so it may take longer, never shorter).
        auto delayed = started(compiled(with_handler(kind, "delay 50")));
        ASSERT_EQ(run_interrupted(*delayed, kind.nmi, 10'000'000).reason, c64sim::StopReason::Rts);
        EXPECT_GE(delayed->cycles(), 49 * kFrame);
    }
}

// A CIA timer handler that works while the main program is in the middle of the same kind of
// work: the handler's result is its own and the main program's results stay right. The handler
// counts its runs in ht and its own failures in hbad; the main program prints its failures.
struct SharedWork {
    const char* name;
    std::string main;
    std::string handler;
};

const SharedWork kSharedWork[] = {
    // The decimal conversion keeps its text in a buffer of its own.
    {"str$", "for k = 0 to 254\n  s = str$(k)\n"
             "  if s[0] != 48 + k / 100 or s[1] != 48 + (k / 10) mod 10 or s[2] != 48 + k mod 10 then\n"
             "    bad = bad + 1\n  end\nnext",
     "hs = str$(7)\n  if hs[2] != 55 then\n    hbad = hbad + 1\n  end"},
    // The main program's inline code runs in decimal mode; the handler's sums are binary.
    {"decimal mode", "for k = 0 to 99\n  asm {\n    sed\n    ldx #0\nspin: dex\n    bne spin\n    cld\n  }\nnext",
     "hn = nine + 1\n  if hn != 10 then\n    hbad = hbad + 1\n  end"},
};

TEST(InterruptRuns, HandlersShareRuntimeWorkWithTheMainProgram) {
    for (const SharedWork& work : kSharedWork) {
        SCOPED_TRACE(work.name);
        auto out = compiled("var ht = 0\nvar hbad = 0\nvar hak = 0\nvar bad = 0\nvar k = 0\nvar nine = 9\n"
                            "var hs = \"000\"\nvar s = \"000\"\nvar hn = 0\ncia_timer 997, h\n" +
                            work.main + "\npoke $dc0d, $7f\nprint bad, \" \", hbad\nsub h\n  ht = ht + 1\n  " +
                            work.handler + "\n  hak = peek($dc0d)\n  irq_exit\nend");
        auto m = started(out);
        const c64sim::Stop stop = m->run(20'000'000);
        ASSERT_EQ(stop.reason, c64sim::StopReason::Rts) << stop.message;
        EXPECT_EQ(m->output_text(), "0 0\n");
        EXPECT_GT(m->peek(0x02), 20) << "the handler ran";
    }
}

TEST(InterruptListing, Reassembles) {
    expect_listing_reassembles(
        "var h: word = $c800\nirq on_raster, 100\nirq h\ncia_timer 1000, on_raster\nnmi on_nmi\n"
        "sub on_raster\n  irq_exit\nend\nsub on_nmi\n  nmi_exit\nend");
    expect_listing_reassembles(with_handler(kHandlerKinds[2], "var w: word = 7\nw = w * 3 + 1"));
}

}  // namespace
