// Sound and music statements: the SID register writes of a note and its length in raster passes,
// volume and silence, and a tune played from the CIA 1 timer interrupt.
#include "../assets/temp_folder.h"
#include "../codegen/acme_runner.h"
#include "../codegen_expr/run_program.h"
#include "../listing/acme_listing.h"

namespace {

using namespace quendel_test;
using Bytes = std::vector<uint8_t>;
using Writes = std::vector<std::pair<uint16_t, uint8_t>>;

constexpr uint64_t kCyclesPerLine = 63;
constexpr uint64_t kLinesPerFrame = 312;
constexpr uint64_t kMusicPeriod = 0x4CC8 + 1;  // cycles between two timer A underflows

Writes sid_writes(const c64sim::Machine& m) {
    Writes out;
    for (const c64sim::IoWrite& w : m.io_writes()) {
        if (w.address >= 0xD400 && w.address <= 0xD418) out.emplace_back(w.address, w.value);
    }
    return out;
}

// How many times the raster counter's low byte came to 0 (lines 0 and 256) after cycle `from`,
// up to cycle `to`.
uint64_t raster_passes(uint64_t from, uint64_t to) {
    uint64_t passes = 0;
    for (uint64_t line = from / kCyclesPerLine + 1; line * kCyclesPerLine <= to; ++line) {
        const uint64_t in_frame = line % kLinesPerFrame;
        if (in_frame == 0 || in_frame == 256) ++passes;
    }
    return passes;
}

TEST(SoundRun, NoteWritesItsRegistersAndHoldsForItsPasses) {
    struct Case {
        const char* source;
        uint16_t voice;
        uint8_t freq_lo, freq_hi;
        uint64_t passes;
    } cases[] = {
        {"sound 0, $1cad, 25", 0xD400, 0xAD, 0x1C, 25},
        {"sound 1, 440, 1", 0xD407, 0xB8, 0x01, 1},
        {"var f: word = $2345\nsound 2, f, 3", 0xD40E, 0x45, 0x23, 3},
        {"var f = 200\nvar d = 4\nsound 2, f, d", 0xD40E, 200, 0x00, 4},
        {"var f: word = $1000\nsound 0, f + 5, 2", 0xD400, 0x05, 0x10, 2},
        {"sound 1, 1000, 0", 0xD407, 0xE8, 0x03, 0},
    };
    for (const Case& c : cases) {
        Ran r = run(c.source);
        const uint16_t v = c.voice;
        const Writes want = {{0xD418, 0x0F}, {uint16_t(v + 5), 0x09}, {uint16_t(v + 6), 0xF0}, {v, c.freq_lo},
                             {uint16_t(v + 1), c.freq_hi}, {uint16_t(v + 4), 0x11}, {uint16_t(v + 4), 0x10}};
        EXPECT_EQ(sid_writes(*r.machine), want) << c.source;
        const auto gate = r.machine->io_writes_to(static_cast<uint16_t>(v + 4));
        ASSERT_EQ(gate.size(), 2u) << c.source;
        EXPECT_EQ(raster_passes(gate[0].cycle, gate[1].cycle), c.passes) << c.source;
        if (c.passes == 0) {
            EXPECT_LT(gate[1].cycle - gate[0].cycle, 20u) << c.source;
        }
    }
}

TEST(SoundBytes, NoteOnChannelZero) {
    const Bytes code = code_of("sound 0, $1cad, 25");
    const Bytes want = {0xD8, 0xA9, 0x0F, 0x8D, 0x18, 0xD4, 0xA9, 0x09, 0x8D, 0x05, 0xD4, 0xA9, 0xF0, 0x8D, 0x06,
                        0xD4, 0xA9, 0xAD, 0x8D, 0x00, 0xD4, 0xA9, 0x1C, 0x8D, 0x01, 0xD4, 0xA9, 0x11, 0x8D, 0x04,
                        0xD4, 0xA9, 0x19, 0xF0, 0x10, 0x85, 0x50, 0xAD, 0x12, 0xD0, 0xF0, 0xFB, 0xAD, 0x12, 0xD0,
                        0xD0, 0xFB, 0xC6, 0x50, 0xD0, 0xF2, 0xA9, 0x10, 0x8D, 0x04, 0xD4, 0x60};
    EXPECT_EQ(code, want);
}

TEST(SoundRun, VolumeAndStop) {
    Ran r = run("sound 2, 5000, 1\nsid volume 7\nvar v = 10\nsid volume v + 2\nsid stop");
    Writes writes = sid_writes(*r.machine);
    ASSERT_GE(writes.size(), 9u + 25u);
    EXPECT_EQ(writes[7], (std::pair<uint16_t, uint8_t>{0xD418, 7}));
    EXPECT_EQ(writes[8], (std::pair<uint16_t, uint8_t>{0xD418, 12}));
    Writes cleared(writes.begin() + 9, writes.end());
    Writes want;
    for (int reg = 0x18; reg >= 0; --reg) want.emplace_back(uint16_t(0xD400 + reg), 0);
    EXPECT_EQ(cleared, want);
    EXPECT_EQ(Bytes(code_of("sid stop")), (Bytes{0xD8, 0xA2, 0x18, 0xA9, 0x00, 0x9D, 0x00, 0xD4, 0xCA, 0x10, 0xFA, 0x60}));
}

TEST(SoundErrors, ChannelMustBeAConstantVoice) {
    struct Case {
        const char* source;
        const char* error;
    } cases[] = {
        {"var c = 1\nsound c, 1, 1", "line 2: sound: channel must be a constant 0, 1, or 2"},
        {"sound 3, 1, 1", "line 1: sound: channel must be 0, 1, or 2"},
        {"sound -1, 1, 1", "line 1: sound: channel must be 0, 1, or 2"},
        {"music play", "line 1: music play requires load sid"},
        {"music resume", "line 1: music resume requires load sid"},
    };
    for (const Case& c : cases) EXPECT_EQ(errors_of(c.source), std::vector<std::string>{c.error}) << c.source;
}

// A PSID version 2 file with its data at `load`.
Bytes psid(uint16_t load, uint16_t init, uint16_t play, const Bytes& data) {
    Bytes file(0x7C, 0);
    const uint16_t fields[] = {2, 0x7C, load, init, play};
    file[0] = 'P', file[1] = 'S', file[2] = 'I', file[3] = 'D';
    for (int i = 0; i < 5; ++i) {
        file[4 + 2 * i] = static_cast<uint8_t>(fields[i] >> 8);
        file[5 + 2 * i] = static_cast<uint8_t>(fields[i]);
    }
    file.insert(file.end(), data.begin(), data.end());
    return file;
}

// The tune at $3000: init keeps the song number at $3080; play counts its calls at $3081/$3082.
const Bytes kTune = {0x8D, 0x80, 0x30, 0x60,                                         // init: STA $3080; RTS
                     0xEE, 0x81, 0x30, 0xD0, 0x03, 0xEE, 0x82, 0x30, 0x60};          // play: INC (16-bit)
constexpr uint16_t kInit = 0x3000, kPlay = 0x3004, kSong = 0x3080, kCount = 0x3081;
constexpr uint16_t kPhase = 0xC0A0;  // the test moves the program from phase to phase

class Music : public quendel::TempFolderTest {
protected:
    quendel::CompileOutput compile(const std::string& body, uint16_t play = kPlay) {
        write("tune.sid", psid(0x3000, kInit, play, kTune));
        return quendel::compile("load sid \"tune.sid\"\n" + body, quendel::CompileOptions{},
                                (dir / "main.qd").string());
    }
};

// The main program counts in `a` while it waits for each next phase.
constexpr const char* kPhases =
    "var a: word = 0\n"
    "music play 1\n"
    "while peek($c0a0) == 0\n  a = a + 1\nend\n"
    "music pause\n"
    "while peek($c0a0) == 1\n  a = a + 1\nend\n"
    "music resume\n"
    "while peek($c0a0) == 2\n  a = a + 1\nend\n"
    "music stop\n"
    "while peek($c0a0) == 3\n  a = a + 1\nend\n";

TEST_F(Music, PlayIsCalledOncePerTimerInterruptUntilPausedOrStopped) {
    const quendel::CompileOutput out = compile(kPhases);
    ASSERT_TRUE(out.errors.empty()) << out.errors.front();
    c64sim::Machine m;
    m.load_prg(out.prg);
    m.start_at(*m.sys_address());
    auto a_zp = [&] {
        for (const auto& v : out.metadata.variables) {
            if (v.name == "a") return v.zp;
        }
        return uint8_t{0};
    };
    auto count = [&] { return m.peek16(kCount); };
    auto jiffies = [&] { return m.peek(0xA2) | m.peek(0xA1) << 8; };
    auto main_count = [&] { return m.peek16(a_zp()); };

    ASSERT_EQ(m.run(2000).reason, c64sim::StopReason::CycleLimit);
    EXPECT_EQ(m.peek(kSong), 1);  // init got the song number in A
    EXPECT_EQ(count(), 0);
    for (const auto& h : out.metadata.helper_labels) {
        if (h.name == "qd_helper_music_irq") {
            EXPECT_EQ(m.peek16(0x0314), 0x080D + h.offset);
        }
    }
    // The timer counts down from its latch; the first interrupt comes when it passes 0.
    const uint64_t first = m.cycles() + m.peek16(0xDC04) + 1;
    const int jiffies_before = jiffies();

    for (int n : {1, 2, 10}) {
        // Run to just after the n-th interrupt (its handler is short).
        m.run(first + (n - 1) * kMusicPeriod + 200 - m.cycles());
        EXPECT_EQ(count(), n) << "after interrupt " << n;
        EXPECT_EQ(m.peek(0xDC0D) & 0x01, 0) << "timer interrupt acknowledged";
    }
    EXPECT_EQ(jiffies() - jiffies_before, 10) << "the KERNAL clock and keyboard service ran every time";
    const uint16_t main_before = main_count();
    m.run(kMusicPeriod * 5);
    EXPECT_EQ(count(), 15);
    EXPECT_GT(main_count(), main_before + 500) << "the main program keeps running";

    m.poke(kPhase, 1);  // music pause
    m.run(kMusicPeriod * 5);
    const uint16_t paused = count();
    const int jiffies_paused = jiffies();
    m.run(kMusicPeriod * 5);
    EXPECT_EQ(count(), paused);
    EXPECT_EQ(jiffies() - jiffies_paused, 5) << "the keyboard service goes on while paused";

    m.poke(kPhase, 2);  // music resume
    m.run(kMusicPeriod * 5);
    EXPECT_GE(count(), paused + 4);

    m.poke(kPhase, 3);  // music stop
    m.clear_io_writes();
    m.run(kMusicPeriod);
    const uint16_t stopped = count();
    Writes cleared;
    for (int reg = 0x18; reg >= 0; --reg) cleared.emplace_back(uint16_t(0xD400 + reg), 0);
    EXPECT_EQ(sid_writes(m), cleared);
    const int jiffies_stopped = jiffies();
    const uint16_t main_stopped = main_count();
    m.run(kMusicPeriod * 5);
    EXPECT_EQ(count(), stopped);
    EXPECT_EQ(jiffies() - jiffies_stopped, 5) << "the KERNAL's interrupt service is back";
    EXPECT_GT(main_count(), main_stopped + 500);
    EXPECT_EQ(m.peek16(0x0314), 0xEA31);
}

TEST_F(Music, InterruptRoutineAndSetupBytes) {
    const quendel::CompileOutput out = compile("music play 2\n");
    ASSERT_TRUE(out.errors.empty()) << out.errors.front();
    const Bytes code(out.prg.begin() + 14, out.prg.end());
    uint32_t routine = 0;
    for (const auto& h : out.metadata.helper_labels) {
        if (h.name == "qd_helper_music_irq") routine = h.offset;
    }
    ASSERT_NE(routine, 0u);
    const uint16_t address = static_cast<uint16_t>(0x080D + routine);
    const Bytes setup = {0xD8, 0xA9, 0x02, 0x20, 0x00, 0x30, 0x78, 0xA9, 0x7F, 0x8D, 0x0D, 0xDC, 0xA9, 0xC8,
                         0x8D, 0x04, 0xDC, 0xA9, 0x4C, 0x8D, 0x05, 0xDC, 0xA9, uint8_t(address & 0xFF), 0x8D,
                         0x14, 0x03, 0xA9, uint8_t(address >> 8), 0x8D, 0x15, 0x03, 0xA9, 0x81, 0x8D, 0x0D,
                         0xDC, 0xA9, 0x01, 0x8D, 0x0E, 0xDC, 0x58, 0x60};
    EXPECT_EQ(Bytes(code.begin(), code.begin() + setup.size()), setup);
    EXPECT_EQ(Bytes(code.begin() + routine, code.begin() + routine + 9),
              (Bytes{0xAD, 0x0D, 0xDC, 0x20, 0x04, 0x30, 0x4C, 0x31, 0xEA}));
}

TEST_F(Music, ATuneWithoutPlayRoutineIsRefused) {
    const quendel::CompileOutput out = compile("music play\n", 0);
    ASSERT_EQ(out.errors.size(), 1u);
    EXPECT_EQ(out.errors[0], "line 2: music play: the SID tune has no play address (it installs its own "
                             "interrupt) and cannot be played here");
}

TEST_F(Music, ListingReassembles) {
    const quendel::CompileOutput out = compile(kPhases);
    ASSERT_TRUE(out.errors.empty()) << out.errors.front();
    auto result = run_acme(listing_to_acme(out.listing));
    ASSERT_TRUE(result.ok) << result.messages << "\n" << out.listing;
    EXPECT_EQ(result.bytes, out.metadata.code);
}

}  // namespace
