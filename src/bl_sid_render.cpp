// bl-sid-render: the SID render process. The host starts one ahead of need; it makes its
// emulation (which builds reSIDfp's tables, the slow part of a first tune) and renders a silent
// tune while it waits, then takes one tune from the host and streams its samples until the tune
// stops or the host closes the socket. The frames are those of sid/render_frames.hpp.
//
// Whatever the emulation does with a tune (read out of bounds, abort, loop for ever) happens in
// this process only: the host sees the socket close, or no samples within its limit, and answers
// the playback error.
#include <cstdint>
#include <string>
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

}  // namespace

int main() {
  Engine::zero_new_blocks();
  warm_up();

  unsigned char head[frames::kHeaderBytes];
  if (!channel::read_exact(head, sizeof head) || head[0] != frames::kTune) return 0;
  const std::uint32_t size = frames::payload_size(head);
  if (size > frames::kMaxPayload) return 1;
  std::string tune(size, '\0');
  if (!channel::read_exact(tune.data(), size)) return 0;
  channel::end_when_host_closes();

  Engine engine;
  if (!engine.ok() || !engine.load(tune)) {
    send(frames::kRefused, engine.error());
    return 0;
  }
  // The tune's init routine runs in the first chunk: a tune that stops there sends no samples,
  // only why it stopped.
  std::vector<std::int16_t> chunk;
  for (bool first = true;; first = false) {
    const bool going = engine.render(chunk, first ? kFirstChunkSamples : kChunkSamples);
    if ((going || !first) && !chunk.empty() && !send(frames::kSamples, frames::sample_bytes(chunk))) return 0;
    if (!going) {
      send(frames::kStopped, engine.error());
      return 0;
    }
  }
}
