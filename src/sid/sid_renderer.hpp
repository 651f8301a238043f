// Renders a PSID or RSID tune to 16-bit mono PCM for the page's player. The emulation
// (libsidplayfp with reSIDfp) runs in a process of its own, bl-sid-render, one for each tune that
// plays: whatever a tune makes the emulation do (read out of bounds, abort, loop for ever) ends
// that process only, and the tune answers the playback error. A process whose tune was stopped
// is kept for the next tune, its emulation tables built, so a tune starts as fast as it did in
// the program's own process; when a tune lost its process, a new one starts making its tables.
//
// Opening checks the tune with the host's own reader (sid_file.hpp) first; only a tune that
// passes reaches the emulation. The process then renders the first fraction of a second at once,
// so a tune whose init routine stops the CPU is refused before anything plays. After that the
// process renders ahead while less than `kAheadSeconds` lie waiting here; `take` hands out what
// is ready and waits a bounded time when nothing is.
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

#include "sid/render_frames.hpp"

namespace bl::platform {
class HelperProcess;
}

namespace bl::sid {

inline constexpr unsigned kAheadSeconds = 3;
// A SID file is a 124-byte header and at most 64 KiB of C64 memory with its load address.
inline constexpr std::size_t kMaxTuneBytes = 124 + 2 + 65536;
// The render process's program, beside the host's.
inline constexpr const char* kRenderProgram = "bl-sid-render";
// A render process that sends nothing for this long while samples are wanted hangs, and is ended.
inline constexpr std::chrono::seconds kSilenceLimit{8};
// A new render process makes its emulation tables before it takes a tune (about half a second,
// far longer on a loaded machine); no tune's code runs meanwhile, so it is given this long.
inline constexpr std::chrono::seconds kStartLimit{60};

class Renderer;

struct OpenResult {
  enum class Stage { Load, Play };
  std::shared_ptr<Renderer> renderer;  // null on failure
  Stage stage = Stage::Load;           // Load: the tune was refused; Play: its emulation failed at once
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
  // Checks `tune` (a whole PSID/RSID file) and starts rendering its default song.
  static OpenResult open(const std::vector<std::uint8_t>& tune);

  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // At most `max_samples` rendered samples; waits up to `wait` when none are ready.
  Taken take(std::size_t max_samples, std::chrono::milliseconds wait);
  // Ends the rendering and its process; later takes answer ended.
  void stop();
  // The render process (for tests that end it from outside).
  int process_id() const;

 private:
  explicit Renderer(std::unique_ptr<platform::HelperProcess> process);
  void run();
  void hand_back();
  void end(std::string error);

  std::unique_ptr<platform::HelperProcess> process_;  // the worker's while it runs
  int process_id_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::int16_t> ready_;
  bool stopping_ = false;
  bool ended_ = false;
  std::string error_;
  std::thread worker_;
};

// Starts a render process for the next tune when none is kept, so that it finds the emulation's
// tables made (a tune that lost its process does so).
void start_render_process_ahead();

// Ends the process kept for the next tune: the page plays nothing for now. Until the next tune
// opens, a stopped tune's process is ended rather than kept, and none is started ahead.
void end_kept_process();

// Standard base64 of the samples as little-endian 16-bit values (how the page receives PCM).
std::string pcm_base64(const std::vector<std::int16_t>& samples);

}  // namespace bl::sid
