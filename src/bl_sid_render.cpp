// bl-sid-render: the SID render process. The host starts it when a tune needs one; it makes its
// emulation (which builds reSIDfp's tables, the slow part of a first tune) and renders a silent
// tune at once, then takes tunes from the host one at a time and streams each one's samples until
// the tune stops, the host asks it to stop (the process then waits for the next tune, its tables
// built) or the host closes the socket. The frames are those of sid/render_frames.hpp.
//
// Whatever the emulation does with a tune (read out of bounds, abort, loop for ever) happens in
// this process only: the host sees the socket close, or no samples within its limit, and answers
// the playback error.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "platform/helper_channel.hpp"
#include "sid/render_frames.hpp"
#include "sid/sid_engine.hpp"

namespace {
using namespace bl::sid;
namespace channel = bl::platform::helper_channel;

// A PSID v2 tune whose init and play routines are one RTS at $1000.
std::string silent_tune() {
  std::string t(0x7C, '\0');
  const unsigned char head[] = {'P', 'S', 'I', 'D', 0, 2, 0, 0x7C, 0x10, 0, 0x10, 0, 0x10, 0, 0, 1, 0, 1};
  t.replace(0, sizeof head, reinterpret_cast<const char*>(head), sizeof head);
  t += '\x60';
  t += '\0';
  return t;
}

void warm_up() {
  Engine engine;
  std::vector<std::int16_t> samples;
  if (engine.ok() && engine.load(silent_tune())) engine.render(samples, kChunkSamples);
}

bool send(frames::Kind kind, std::string_view payload) { return channel::write_all(frames::frame(kind, payload)); }

// What the host sent, read by a thread of its own so that a stop request is seen while the main
// thread renders (or waits for the socket); the end of the socket ends the process.
class Inbox {
 public:
  void start() {
    std::thread([this] { read(); }).detach();
  }

  std::string next_tune() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return tune_.has_value(); });
    std::string tune = std::move(*tune_);
    tune_.reset();
    stop_ = false;
    return tune;
  }

  bool stop_requested() const { return stop_; }

 private:
  void read() {
    for (;;) {
      unsigned char head[frames::kHeaderBytes];
      if (!channel::read_exact(head, sizeof head)) ::_exit(0);
      const std::uint32_t size = frames::payload_size(head);
      if (size > frames::kMaxPayload) ::_exit(1);
      std::string payload(size, '\0');
      if (!channel::read_exact(payload.data(), size)) ::_exit(0);
      if (head[0] == frames::kStop) {
        stop_ = true;
      } else if (head[0] == frames::kTune) {
        std::lock_guard lock(mutex_);
        tune_ = std::move(payload);
        changed_.notify_all();
      } else {
        ::_exit(1);
      }
    }
  }

  std::mutex mutex_;
  std::condition_variable changed_;
  std::optional<std::string> tune_;
  std::atomic<bool> stop_{false};
};

}  // namespace

int main() {
  Engine::zero_new_blocks();
  warm_up();
  if (!send(frames::kReady, {})) return 0;
  Inbox inbox;
  inbox.start();
  for (;;) {
    const std::string tune = inbox.next_tune();
    Engine engine;
    if (!engine.ok() || !engine.load(tune)) {
      send(frames::kRefused, engine.error());
      return 0;
    }
    // The tune's init routine runs in the first chunk: a tune that stops there sends no samples,
    // only why it stopped.
    std::vector<std::int16_t> chunk;
    for (bool first = true; !inbox.stop_requested(); first = false) {
      const bool going = engine.render(chunk, first ? kFirstChunkSamples : kChunkSamples);
      if ((going || !first) && !chunk.empty() && !send(frames::kSamples, frames::sample_bytes(chunk))) return 0;
      if (!going) {
        send(frames::kStopped, engine.error());
        return 0;
      }
    }
    if (!send(frames::kIdle, {})) return 0;
  }
}
