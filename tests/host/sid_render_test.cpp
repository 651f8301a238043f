// sid_render_open/read/close: a tune rendered by reSIDfp, read back as samples and measured;
// tunes that must be refused, and never a hang.
#include <atomic>
#include <chrono>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstdlib>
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
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5)) << c.what;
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

// reSIDfp fills tables shared by all emulations while it makes its first one. Tunes opened from
// several threads at once (the SID editor's warm-up tune and a quick Play) in a fresh process,
// where those tables are not made yet, all open and the program goes on.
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
