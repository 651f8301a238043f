// Renders a PSID or RSID tune to 16-bit mono PCM with libsidplayfp (reSIDfp), on a worker thread
// of its own that keeps a few seconds ahead of what the reader has taken.
//
// Opening loads the tune and renders its first fraction of a second at once, so a tune that does
// not parse or whose init routine stops the CPU is refused before anything plays. After that the
// worker renders in short chunks while less than `kAheadSeconds` lie waiting; `take` hands out
// what is ready and waits a bounded time when nothing is.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace bl::sid {

inline constexpr unsigned kSampleRate = 44100;
inline constexpr unsigned kFirstChunkSamples = kSampleRate / 10;  // rendered while opening
inline constexpr unsigned kChunkSamples = kSampleRate / 20;       // the worker's step
inline constexpr unsigned kAheadSeconds = 3;
// A SID file is a 124-byte header and at most 64 KiB of C64 memory with its load address.
inline constexpr std::size_t kMaxTuneBytes = 124 + 2 + 65536;

class Renderer;

struct OpenResult {
  enum class Stage { Load, Play };
  std::shared_ptr<Renderer> renderer;  // null on failure
  Stage stage = Stage::Load;           // Load: the tune was refused; Play: its code failed at once
  std::string error;
  std::string title, author, released;
  unsigned songs = 0, start_song = 0;
};

struct Taken {
  std::vector<std::int16_t> samples;
  bool ended = false;  // the emulation stopped; nothing more follows
  std::string error;   // why it stopped, when it did
};

class Renderer {
 public:
  // Loads `tune` (a whole PSID/RSID file) and starts rendering its default song.
  static OpenResult open(const std::vector<std::uint8_t>& tune);

  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // At most `max_samples` rendered samples; waits up to `wait` when none are ready.
  Taken take(std::size_t max_samples, std::chrono::milliseconds wait);
  // Ends the worker; later takes answer ended.
  void stop();

  struct Engine;  // libsidplayfp's player, builder and tune

 private:
  explicit Renderer(std::unique_ptr<Engine> engine);
  void run();

  std::unique_ptr<Engine> engine_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::int16_t> ready_;
  bool stopping_ = false;
  bool ended_ = false;
  std::string error_;
  std::thread worker_;
};

// Standard base64 of the samples as little-endian 16-bit values (how the page receives PCM).
std::string pcm_base64(const std::vector<std::int16_t>& samples);

}  // namespace bl::sid
