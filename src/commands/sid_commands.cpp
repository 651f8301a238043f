// SID tune playback for the page: the host renders a tune to PCM ahead of playback and the page
// fetches the samples in chunks and plays them through Web Audio.
//
//   sid_render_open  {bytes}    loads a PSID/RSID file and starts rendering; the answer carries
//                               the session, the sample rate, the tune's texts and the first samples
//   sid_render_read  {session}  the samples rendered since (at most one second), waiting up to a
//                               second when none are ready; "ended" once the emulation stopped
//   sid_render_close {session}  stops the rendering and forgets the session
//   sid_render_release {}       the page plays nothing for now: the render process kept ready for
//                               the next tune ends (and so do those of tunes closed meanwhile),
//                               and the memory the samples took is given back to the system
//
// The tune is checked by the host's own reader first (a malformed one answers stage "load");
// the emulation runs in a process of its own (sid/sid_renderer.hpp), so a fault inside it
// answers stage "play" at opening, or ends the tune with its error while reading.
//
// Samples travel as base64 of 16-bit little-endian mono values ("pcm"). Sessions are the only
// state the host keeps between commands; a few at most live at once, the oldest giving way.
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>

#include "command_table.hpp"
#include "platform/process.hpp"
#include "sid/sid_renderer.hpp"
#include "utf8.hpp"

namespace bl {
namespace {
using nlohmann::json;

constexpr std::size_t kMaxSessions = 4;
constexpr std::size_t kMaxReadSamples = sid::kSampleRate;
constexpr std::chrono::milliseconds kReadWait{1000};

struct Sessions {
  std::mutex mutex;
  std::map<unsigned long, std::shared_ptr<sid::Renderer>> open;
  unsigned long next = 1;
};

Sessions& sessions() {
  static Sessions s;
  return s;
}

std::shared_ptr<sid::Renderer> find_session(const std::string& id) {
  unsigned long key = 0;
  try {
    key = std::stoul(id);
  } catch (const std::exception&) {
    return nullptr;
  }
  std::lock_guard lock(sessions().mutex);
  const auto it = sessions().open.find(key);
  return it == sessions().open.end() ? nullptr : it->second;
}

json open_session(const std::vector<std::uint8_t>& bytes) {
  sid::OpenResult opened = sid::Renderer::open(bytes);
  if (!opened.renderer)
    return {{"ok", false},
            {"stage", opened.stage == sid::OpenResult::Stage::Load ? "load" : "play"},
            {"error", lossy_utf8(opened.error)}};
  sid::Taken first = opened.renderer->take(kMaxReadSamples, std::chrono::milliseconds(0));
  std::shared_ptr<sid::Renderer> dropped;
  unsigned long id = 0;
  {
    std::lock_guard lock(sessions().mutex);
    auto& open = sessions().open;
    if (open.size() >= kMaxSessions) {
      dropped = open.begin()->second;
      open.erase(open.begin());
    }
    id = sessions().next++;
    open[id] = opened.renderer;
  }
  if (dropped) dropped->stop();
  return {{"ok", true},
          {"session", std::to_string(id)},
          {"sampleRate", sid::kSampleRate},
          {"title", lossy_utf8(opened.title)},
          {"author", lossy_utf8(opened.author)},
          {"released", lossy_utf8(opened.released)},
          {"songs", opened.songs},
          {"startSong", opened.start_song},
          {"pcm", sid::pcm_base64(first.samples)},
          {"ended", first.ended}};
}

json read_session(const std::string& id) {
  auto renderer = find_session(id);
  if (!renderer) return {{"ok", false}, {"error", "No such tune is playing."}};
  sid::Taken taken = renderer->take(kMaxReadSamples, kReadWait);
  json answer{{"ok", true}, {"pcm", sid::pcm_base64(taken.samples)}, {"ended", taken.ended}};
  if (taken.ended && !taken.error.empty()) answer["error"] = lossy_utf8(taken.error);
  return answer;
}

json close_session(const std::string& id) {
  std::shared_ptr<sid::Renderer> renderer;
  if (auto found = find_session(id)) {
    std::lock_guard lock(sessions().mutex);
    for (auto it = sessions().open.begin(); it != sessions().open.end(); ++it)
      if (it->second == found) {
        renderer = it->second;
        sessions().open.erase(it);
        break;
      }
  }
  if (renderer) renderer->stop();
  return {{"ok", true}};
}

const CommandFamily rows{{
    {"sid_render_open", Mode::Async, {{"bytes", ArgType::Bytes}},
     [](App&, const Args& args) { return open_session(args.bytes("bytes")); }},
    {"sid_render_read", Mode::Async, {{"session", ArgType::Text}},
     [](App&, const Args& args) { return read_session(args.text("session")); }},
    {"sid_render_close", Mode::Async, {{"session", ArgType::Text}},
     [](App&, const Args& args) { return close_session(args.text("session")); }},
    {"sid_render_release", Mode::Async, {}, [](App&, const Args&) {
       sid::end_kept_process();
       // the samples of the tunes played meanwhile went through this process on worker threads,
       // whose allocator keeps what they freed
       platform::give_back_free_memory();
       return json{{"ok", true}};
     }},
}};

}  // namespace
}  // namespace bl
