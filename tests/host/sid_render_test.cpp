// sid_render_open/read/close/release: a tune rendered by reSIDfp, read back as samples and
// measured; tunes that must be refused (by the host's own reader, before any emulation), and
// never a hang; a render process that crashes or hangs ends its tune only; the process kept for
// the next tune ends when the page releases its sound.
#include <atomic>
#include <chrono>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <signal.h>
#include <string>
#include <thread>
#include <vector>

#include "host_test_support.hpp"
#include "sid/sid_renderer.hpp"

namespace bl::test {
namespace {
using nlohmann::json;

// A PSID v2 file: header with load $1000, the given init and play addresses, then `code` at $1000.
std::vector<int> psid(const std::vector<int>& code, int init = 0x1000, int play = 0x1000 + 0x40, const char* magic = "PSID") {
  std::vector<int> f(124, 0);
  for (int i = 0; i < 4; ++i) f[i] = magic[i];
  auto word = [&](int at, int v) { f[at] = (v >> 8) & 0xFF; f[at + 1] = v & 0xFF; };
  word(4, 2);
  word(6, 124);
  word(8, 0x1000);
  word(10, init);
  word(12, play);
  word(14, 1);
  word(16, 1);
  const std::string name = "A4 pulse";
  for (std::size_t i = 0; i < name.size(); ++i) f[22 + i] = name[i];
  word(118, 0x0014);  // PAL, 6581
  std::vector<int> body = code;
  body.resize(0x41, 0x60);  // play: RTS at $1040
  f.insert(f.end(), body.begin(), body.end());
  return f;
}

// init: voice 1 plays A-4 ($1D45 at the PAL clock) on the pulse wave, full sustain, volume 15.
const std::vector<int> kA4Pulse = {
    0xA9, 0x45, 0x8D, 0x00, 0xD4,  // lda #$45 : sta $d400
    0xA9, 0x1D, 0x8D, 0x01, 0xD4,  // lda #$1d : sta $d401
    0xA9, 0x00, 0x8D, 0x02, 0xD4,  // pulse width $0800
    0xA9, 0x08, 0x8D, 0x03, 0xD4,
    0xA9, 0x00, 0x8D, 0x05, 0xD4,  // attack 0, decay 0
    0xA9, 0xF0, 0x8D, 0x06, 0xD4,  // sustain 15, release 0
    0xA9, 0x0F, 0x8D, 0x18, 0xD4,  // volume 15
    0xA9, 0x41, 0x8D, 0x04, 0xD4,  // pulse + gate
    0x60};

std::vector<std::int16_t> decode_pcm(const std::string& b64) {
  auto digit = [](char c) -> int {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    return c == '+' ? 62 : c == '/' ? 63 : -1;
  };
  std::vector<std::uint8_t> bytes;
  for (std::size_t i = 0; i + 3 < b64.size(); i += 4) {
    const int a = digit(b64[i]), b = digit(b64[i + 1]), c = digit(b64[i + 2]), d = digit(b64[i + 3]);
    bytes.push_back(static_cast<std::uint8_t>((a << 2) | (b >> 4)));
    if (c >= 0) bytes.push_back(static_cast<std::uint8_t>(((b & 15) << 4) | (c >> 2)));
    if (d >= 0) bytes.push_back(static_cast<std::uint8_t>(((c & 3) << 6) | d));
  }
  std::vector<std::int16_t> out;
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
    out.push_back(static_cast<std::int16_t>(bytes[i] | (bytes[i + 1] << 8)));
  return out;
}

// Radix-2 FFT in place.
void fft(std::vector<std::complex<double>>& a) {
  const std::size_t n = a.size();
  for (std::size_t i = 1, j = 0; i < n; ++i) {
    std::size_t bit = n >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) std::swap(a[i], a[j]);
  }
  for (std::size_t len = 2; len <= n; len <<= 1) {
    const auto w = std::polar(1.0, -2 * M_PI / static_cast<double>(len));
    for (std::size_t i = 0; i < n; i += len) {
      std::complex<double> wk = 1;
      for (std::size_t k = 0; k < len / 2; ++k, wk *= w) {
        const auto u = a[i + k], v = a[i + k + len / 2] * wk;
        a[i + k] = u + v;
        a[i + k + len / 2] = u - v;
      }
    }
  }
}

// The strongest frequency of `samples`, refined between bins by a parabola through the log magnitudes.
double peak_frequency(const std::vector<std::int16_t>& samples, std::size_t n, double rate) {
  std::vector<std::complex<double>> a(n);
  for (std::size_t i = 0; i < n; ++i)
    a[i] = samples[i] * (0.5 - 0.5 * std::cos(2 * M_PI * static_cast<double>(i) / static_cast<double>(n)));
  fft(a);
  std::size_t best = 1;
  for (std::size_t k = 1; k < n / 2; ++k)
    if (std::abs(a[k]) > std::abs(a[best])) best = k;
  const double l = std::log(std::abs(a[best - 1])), c = std::log(std::abs(a[best])), r = std::log(std::abs(a[best + 1]));
  const double shift = 0.5 * (l - r) / (l - 2 * c + r);
  return (static_cast<double>(best) + shift) * rate / static_cast<double>(n);
}

class SidRenderTest : public HostTest {
 protected:
  std::vector<std::int16_t> render(const json& opened, std::size_t at_least) {
    std::vector<std::int16_t> all = decode_pcm(opened["pcm"]);
    while (all.size() < at_least) {
      const json more = answer("sid_render_read", {{"session", opened["session"]}});
      EXPECT_EQ(more["ok"], true);
      EXPECT_EQ(more["ended"], false);
      if (more["ok"] != true || more["ended"] != false) break;
      const auto chunk = decode_pcm(more["pcm"]);
      all.insert(all.end(), chunk.begin(), chunk.end());
    }
    return all;
  }

  // Reads a session until its emulation ended (at most a generous deadline); the last answer.
  json read_until_ended(const json& session) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    json more;
    do {
      more = answer("sid_render_read", {{"session", session}});
    } while (more["ok"] == true && more["ended"] == false && std::chrono::steady_clock::now() < deadline);
    return more;
  }
};

TEST_F(SidRenderTest, APulseNoteOnA4SoundsAt440Hz) {
  const json opened = answer("sid_render_open", {{"bytes", psid(kA4Pulse)}});
  ASSERT_EQ(opened["ok"], true) << opened.dump();
  EXPECT_EQ(opened["sampleRate"], 44100);
  EXPECT_EQ(opened["title"], "A4 pulse");
  const double rate = opened["sampleRate"];
  constexpr std::size_t kSkip = 4410, kN = 65536;
  const auto samples = render(opened, kSkip + kN);
  ASSERT_GE(samples.size(), kSkip + kN);
  const std::vector<std::int16_t> steady(samples.begin() + kSkip, samples.begin() + kSkip + kN);
  const double f = peak_frequency(steady, kN, rate);
  EXPECT_NEAR(f, 440.0, 2.0);
  int loudest = 0;
  for (auto s : steady) loudest = std::max(loudest, std::abs(static_cast<int>(s)));
  EXPECT_GT(loudest, 2000);  // a real note, not noise around silence
  EXPECT_EQ(answer("sid_render_close", {{"session", opened["session"]}}), json({{"ok", true}}));
  EXPECT_EQ(answer("sid_render_read", {{"session", opened["session"]}})["ok"], false);
}

TEST_F(SidRenderTest, TunesThatCannotPlayAreRefusedWithoutWaiting) {
  std::vector<int> short_file(100, 0);
  const std::string magic = "PSID";
  for (int i = 0; i < 4; ++i) short_file[i] = magic[i];
  const std::vector<int> kHalt = {0x02};   // init stops the CPU at once
  const std::vector<int> kBrk = {0x00};    // init breaks into nothing
  const std::vector<int> kLoop = {0x4C, 0x00, 0x10};  // init never returns: silence, but no hang
  struct Case {
    const char* what;
    std::vector<int> bytes;
    const char* stage;  // nullptr: plays
  } cases[] = {
      {"shorter than a header", short_file, "load"},
      {"not a SID file", psid(kA4Pulse, 0x1000, 0x1040, "RIFF"), "load"},
      {"empty", {}, "load"},
      {"larger than C64 memory", [] { auto f = psid(kA4Pulse); f.resize(124 + 70000, 0xEA); return f; }(), "load"},
      {"init halts", psid(kHalt), "play"},
      {"init loops", psid(kLoop), nullptr},
      {"RSID", [] {
         // an RSID file carries its load address in front of the data
         auto f = psid(kA4Pulse, 0x1000, 0, "RSID");
         f[8] = f[9] = 0;
         f.insert(f.begin() + 124, {0x00, 0x10});
         return f;
       }(), nullptr},
  };
  for (const Case& c : cases) {
    const auto started = std::chrono::steady_clock::now();
    const json opened = answer("sid_render_open", {{"bytes", c.bytes}});
    // Bounded: a render process that is new may first make its emulation tables, which takes
    // long on a loaded machine; nothing waits for the tune's own code.
    EXPECT_LT(std::chrono::steady_clock::now() - started, sid::kStartLimit) << c.what;
    if (c.stage) {
      EXPECT_EQ(opened["ok"], false) << c.what;
      EXPECT_EQ(opened["stage"], c.stage) << c.what << " " << opened.dump();
      EXPECT_FALSE(opened.value("error", "").empty()) << c.what;
    } else {
      EXPECT_EQ(opened["ok"], true) << c.what << " " << opened.dump();
      if (opened["ok"] == true) answer("sid_render_close", {{"session", opened["session"]}});
    }
  }
  EXPECT_EQ(answer("sid_render_read", {{"session", "nonsense"}})["ok"], false);
  EXPECT_EQ(answer("sid_render_close", {{"session", "12345"}}), json({{"ok", true}}));
}

// A PSID header of `version` (v1: 118 bytes, later 124) with the given fields, then `data`.
struct Header {
  const char* magic = "PSID";
  int version = 2, data_offset = -1, load = 0x1000, init = 0x1000, play = 0x1003, songs = 1, start = 1;
};
std::vector<int> tune_file(const Header& h, const std::vector<int>& data) {
  const int header_size = h.version == 1 ? 0x76 : 0x7C;
  std::vector<int> f(header_size, 0);
  for (int i = 0; i < 4; ++i) f[i] = h.magic[i];
  auto word = [&](int at, int v) { f[at] = (v >> 8) & 0xFF; f[at + 1] = v & 0xFF; };
  word(4, h.version);
  word(6, h.data_offset < 0 ? header_size : h.data_offset);
  word(8, h.load);
  word(10, h.init);
  word(12, h.play);
  word(14, h.songs);
  word(16, h.start);
  f.insert(f.end(), data.begin(), data.end());
  return f;
}
const std::vector<int> kFourRts = {0x60, 0x60, 0x60, 0x60};

// Files found by fuzzing that made the emulation read past the file's end (the data offset lies
// beyond it), and the other ways a header can lie: each is refused by the host's own reader
// before any emulation sees it, with the field named.
TEST_F(SidRenderTest, MalformedHeadersAreRefusedBeforeTheEmulation) {
  struct Case {
    const char* what;
    std::vector<int> bytes;
    const char* error;  // a part of the answer's error text
  } cases[] = {
      {"data offset $1000 past the end", tune_file({.data_offset = 0x1000}, kFourRts), "data offset is 4096"},
      {"data offset $FFFF", tune_file({.data_offset = 0xFFFF}, kFourRts), "data offset is 65535"},
      {"data offset at the very end", tune_file({.data_offset = 128}, kFourRts), "data offset is 128"},
      {"data offset inside the header", tune_file({.data_offset = 0x76}, kFourRts), "data offset is 118"},
      {"version 1 with a version 2 offset", tune_file({.version = 1, .data_offset = 0x7C}, kFourRts),
       "version 1 header is 118"},
      {"RSID data offset $FFFF", tune_file({.magic = "RSID", .data_offset = 0xFFFF, .load = 0, .play = 0}, {0x00, 0x10, 0x60}),
       "data offset is 65535"},
      {"version 0", tune_file({.version = 0}, kFourRts), "version is 0"},
      {"version 5", tune_file({.version = 5}, kFourRts), "version is 5"},
      {"RSID version 1", tune_file({.magic = "RSID", .version = 1, .load = 0, .play = 0}, {0x00, 0x10, 0x60}), "version is 1"},
      {"cut inside the header", [] { auto f = tune_file({}, kFourRts); f.resize(120); return f; }(),
       "File too short to be a SID file."},
      {"no data", tune_file({}, {}), "no C64 data"},
      {"load address 0 and one data byte", tune_file({.load = 0}, {0x60}), "load address is 0"},
      {"data past $FFFF", tune_file({.load = 0xFFFE, .init = 0xFFFE}, kFourRts), "run past the end of C64 memory"},
      {"init outside the data", tune_file({.init = 0x2000}, kFourRts), "init address $2000"},
      {"init below the data", tune_file({.init = 0x0FFF}, kFourRts), "init address $0FFF"},
      {"no songs", tune_file({.songs = 0}, kFourRts), "0 songs"},
      {"257 songs", tune_file({.songs = 257}, kFourRts), "257 songs"},
      {"start song past the songs", tune_file({.songs = 2, .start = 3}, kFourRts), "start song 3"},
      {"RSID with a load address in its header", tune_file({.magic = "RSID", .play = 0}, kFourRts), "RSID"},
      {"RSID with a play address", tune_file({.magic = "RSID", .load = 0}, {0x00, 0x10, 0x60}), "RSID"},
  };
  for (const Case& c : cases) {
    const json opened = answer("sid_render_open", {{"bytes", c.bytes}});
    EXPECT_EQ(opened["ok"], false) << c.what;
    EXPECT_EQ(opened["stage"], "load") << c.what;
    EXPECT_NE(opened.value("error", "").find(c.error), std::string::npos) << c.what << ": " << opened.dump();
  }
}

TEST_F(SidRenderTest, WellFormedHeadersOfEveryKindPlay) {
  struct Case {
    const char* what;
    std::vector<int> bytes;
    int start_song;
  } cases[] = {
      {"version 1", tune_file({.version = 1}, kFourRts), 1},
      {"version 4, init 0 (the load address)", tune_file({.version = 4, .init = 0}, kFourRts), 1},
      {"load address in the data", tune_file({.load = 0}, {0x00, 0x10, 0x60, 0x60, 0x60, 0x60}), 1},
      {"start song 0 counts as 1", tune_file({.songs = 3, .start = 0}, kFourRts), 1},
      {"start song 2 of 3", tune_file({.songs = 3, .start = 2}, kFourRts), 2},
      {"data up to $FFFF", tune_file({.load = 0xFFFC, .init = 0xFFFC, .play = 0xFFFD}, kFourRts), 1},
  };
  for (const Case& c : cases) {
    const json opened = answer("sid_render_open", {{"bytes", c.bytes}});
    EXPECT_EQ(opened["ok"], true) << c.what << ": " << opened.dump();
    EXPECT_EQ(opened["startSong"], c.start_song) << c.what;
    if (opened["ok"] == true) answer("sid_render_close", {{"session", opened["session"]}});
  }
}

// The render processes this test program started (the sessions' and the one kept warm).
std::vector<int> render_processes() {
  std::vector<int> pids;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    std::ifstream children(task.path() / "children");
    for (int pid; children >> pid;) {
      std::error_code ec;
      const auto exe = std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/exe", ec);
      if (!ec && exe.filename() == sid::kRenderProgram) pids.push_back(pid);
    }
  }
  return pids;
}

// A fault inside the emulation (here: its process killed by a segmentation fault, as a bad read
// in libsidplayfp would end it) ends that tune only, with the error; the next tune plays.
TEST_F(SidRenderTest, ACrashedRenderProcessEndsItsTuneAndTheNextTunePlays) {
  const json opened = answer("sid_render_open", {{"bytes", psid(kA4Pulse)}});
  ASSERT_EQ(opened["ok"], true) << opened.dump();
  const auto processes = render_processes();
  ASSERT_FALSE(processes.empty());
  for (const int pid : processes) ::kill(pid, SIGSEGV);  // the kept-warm one as well
  const json last = read_until_ended(opened["session"]);
  EXPECT_EQ(last["ok"], true);
  EXPECT_EQ(last["ended"], true);
  EXPECT_NE(last.value("error", "").find("signal 11"), std::string::npos) << last.dump();
  answer("sid_render_close", {{"session", opened["session"]}});

  const json again = answer("sid_render_open", {{"bytes", psid(kA4Pulse)}});
  ASSERT_EQ(again["ok"], true) << again.dump();
  EXPECT_FALSE(render(again, sid::kSampleRate).empty());
  answer("sid_render_close", {{"session", again["session"]}});
}

// Waits until the number of render processes satisfies `wanted` (one generous deadline).
template <typename Wanted>
bool render_processes_become(Wanted wanted) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!wanted(render_processes().size())) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

// A closed tune's process is kept for the next tune until the page releases its sound; then no
// render process stays, also for a tune closed after the release, and the next tune plays and
// is kept again.
TEST_F(SidRenderTest, ReleasingEndsTheKeptRenderProcessUntilTheNextTune) {
  const json first = answer("sid_render_open", {{"bytes", psid(kA4Pulse)}});
  ASSERT_EQ(first["ok"], true) << first.dump();
  const json second = answer("sid_render_open", {{"bytes", psid(kA4Pulse)}});
  ASSERT_EQ(second["ok"], true) << second.dump();
  answer("sid_render_close", {{"session", first["session"]}});
  EXPECT_TRUE(render_processes_become([](std::size_t n) { return n == 2; })) << "the playing tune's and the kept one";

  EXPECT_EQ(answer("sid_render_release", json::object()), json({{"ok", true}}));
  answer("sid_render_close", {{"session", second["session"]}});
  EXPECT_TRUE(render_processes_become([](std::size_t n) { return n == 0; })) << render_processes().size() << " left";

  const json again = answer("sid_render_open", {{"bytes", psid(kA4Pulse)}});
  ASSERT_EQ(again["ok"], true) << again.dump();
  EXPECT_FALSE(render(again, sid::kSampleRate).empty());
  answer("sid_render_close", {{"session", again["session"]}});
  EXPECT_TRUE(render_processes_become([](std::size_t n) { return n == 1; })) << "the closed tune's process is kept";
}

// An emulation that stops answering (here: its process stopped) is ended once the silence limit
// has passed; the tune ends with the error.
TEST(SidRendererProcess, AHangingRenderProcessIsEndedAndItsTuneEnds) {
  const auto file = psid(kA4Pulse);
  sid::OpenResult opened = sid::Renderer::open(std::vector<std::uint8_t>(file.begin(), file.end()));
  ASSERT_TRUE(opened.renderer) << opened.error;
  const int pid = opened.renderer->process_id();
  ::kill(pid, SIGSTOP);
  const auto deadline = std::chrono::steady_clock::now() + sid::kSilenceLimit + std::chrono::seconds(60);
  sid::Taken taken;
  while (!taken.ended && std::chrono::steady_clock::now() < deadline)
    taken = opened.renderer->take(sid::kSampleRate, std::chrono::milliseconds(1000));
  EXPECT_TRUE(taken.ended);
  EXPECT_NE(taken.error.find("stopped answering"), std::string::npos) << taken.error;
}

TEST_F(SidRenderTest, RenderingKeepsAheadAndFewSessionsLive) {
  std::vector<std::string> ids;
  for (int i = 0; i < 6; ++i) {
    const json opened = answer("sid_render_open", {{"bytes", psid(kA4Pulse)}});
    ASSERT_EQ(opened["ok"], true);
    ids.push_back(opened["session"]);
  }
  // The oldest sessions gave way; the newest still render.
  EXPECT_EQ(answer("sid_render_read", {{"session", ids[0]}})["ok"], false);
  const json latest = answer("sid_render_read", {{"session", ids[5]}});
  EXPECT_EQ(latest["ok"], true);
  EXPECT_FALSE(decode_pcm(latest["pcm"]).empty());
  for (const auto& id : ids) answer("sid_render_close", {{"session", id}});
}

// Tunes opened from several threads at once (the SID editor's warm-up tune and a quick Play) in a
// fresh program, before any render process was started ahead, all open: each gets a process of
// its own, one of them the process started ahead by another.
TEST(SidRendererThreads, TunesOpenedTogetherInAFreshProcessAllOpen) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");  // the test runs again in a process of its own
  EXPECT_EXIT(
      {
        const auto file = psid(kA4Pulse);
        const std::vector<std::uint8_t> bytes(file.begin(), file.end());
        std::atomic<int> opened{0};
        std::vector<std::thread> threads;
        for (int i = 0; i < 4; ++i)
          threads.emplace_back([&] {
            if (sid::Renderer::open(bytes).renderer) ++opened;
          });
        for (auto& t : threads) t.join();
        std::exit(opened == 4 ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace bl::test
