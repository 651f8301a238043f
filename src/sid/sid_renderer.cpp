#include "sid/sid_renderer.hpp"

#include <condition_variable>
#include <string_view>
#include <variant>

#include "platform/helper_process.hpp"
#include "sid_file.hpp"

namespace bl::sid {
namespace {
using platform::HelperProcess;
using Clock = std::chrono::steady_clock;
// How long a process may take to drop its tune when asked; and the step in which a waiting
// renderer looks whether it is asked to stop.
constexpr std::chrono::seconds kHandBackLimit{2};
constexpr std::chrono::milliseconds kStopCheck{20};

using Started = std::variant<std::unique_ptr<HelperProcess>, std::string>;

Started start_process() { return HelperProcess::start(platform::helper_program_path(kRenderProgram), {}); }

// A render process kept for the next tune: one whose tune was stopped (its emulation tables are
// built), or one started when a tune lost its own.
struct Spare {
  std::mutex mutex;
  std::condition_variable back;  // a stopped tune's process was kept
  std::unique_ptr<HelperProcess> process;
  bool ready = false;
  int returning = 0;  // stopped tunes whose processes are on their way back
  bool wanted = true;  // false once the page plays nothing: no process is kept until its next tune
};

Spare& spare() {
  static auto* s = new Spare;  // never destroyed: the process ends when the host's end closes
  return *s;
}

// The kept process when it still runs, or a new one; `ready` tells whether its tables are
// known to be built (it already sent kReady).
Started take_process(bool& ready) {
  std::unique_ptr<HelperProcess> kept;
  {
    // A tune stopped just before (Stop, then Play at once) hands its process back in a moment:
    // that one is waited for rather than a new one started.
    std::unique_lock lock(spare().mutex);
    spare().back.wait_for(lock, kHandBackLimit, [] { return (spare().process && spare().ready) || spare().returning == 0; });
    kept = std::move(spare().process);
    ready = spare().ready;
    spare().ready = false;
    spare().wanted = true;
  }
  if (kept && kept->running()) return kept;
  ready = false;
  return start_process();
}

// Keeps `process`, whose tune was stopped, for the next tune (it replaces one that was started
// cold, which may still be making its tables); ends it when no tune is wanted.
void keep(std::unique_ptr<HelperProcess> process) {
  std::unique_ptr<HelperProcess> replaced;
  std::lock_guard lock(spare().mutex);
  if (!spare().wanted) {
    replaced = std::move(process);
    return;
  }
  replaced = std::move(spare().process);
  spare().process = std::move(process);
  spare().ready = true;
  spare().back.notify_all();
}

// Counts a stopped tune's process on its way back (+1) or arrived (-1).
void coming_back(int step) {
  std::lock_guard lock(spare().mutex);
  spare().returning += step;
  spare().back.notify_all();
}

// A tune lost its process (the tune stopped, was refused or failed): it is ended, and when no
// process is kept, a new one starts making its tables for the next tune.
void lose(std::unique_ptr<HelperProcess> process) {
  process.reset();
  start_render_process_ahead();
}

}  // namespace

void start_render_process_ahead() {
  std::lock_guard lock(spare().mutex);
  if (!spare().wanted || (spare().process && spare().process->running())) return;
  if (auto started = start_process(); std::holds_alternative<std::unique_ptr<HelperProcess>>(started)) {
    spare().process = std::move(std::get<std::unique_ptr<HelperProcess>>(started));
    spare().ready = false;
  }
}

void end_kept_process() {
  std::unique_ptr<HelperProcess> ended;
  std::lock_guard lock(spare().mutex);
  spare().wanted = false;
  ended = std::move(spare().process);
  spare().ready = false;
  spare().back.notify_all();
}

namespace {

struct Frame {
  HelperProcess::Received received = HelperProcess::Received::Closed;
  frames::Kind kind = frames::kSamples;
  std::string payload;
};

Frame read_frame(HelperProcess& process, Clock::time_point deadline) {
  Frame f;
  unsigned char head[frames::kHeaderBytes];
  f.received = process.receive(head, sizeof head, deadline);
  if (f.received != HelperProcess::Received::Got) return f;
  const std::uint32_t size = frames::payload_size(head);
  if (size > frames::kMaxPayload) {
    f.received = HelperProcess::Received::Closed;  // not the render process's frames
    return f;
  }
  f.kind = static_cast<frames::Kind>(head[0]);
  f.payload.resize(size);
  f.received = process.receive(f.payload.data(), size, deadline);
  return f;
}

void append_samples(std::string_view bytes, std::deque<std::int16_t>& to) {
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
    to.push_back(static_cast<std::int16_t>(static_cast<unsigned char>(bytes[i]) |
                                           static_cast<unsigned char>(bytes[i + 1]) << 8));
}

// Why a render process gave no more samples: the end of a frame that is not samples, or of the
// process itself (which is ended when it hangs).
std::string failure_text(HelperProcess& process, const Frame& f) {
  const bool said_why = f.received == HelperProcess::Received::Got &&
                        (f.kind == frames::kStopped || f.kind == frames::kRefused);
  if (said_why) return f.payload.empty() ? "The tune stopped." : f.payload;
  process.kill();  // a process that hangs, or sends what it should not, is ended
  if (f.received == HelperProcess::Received::TimedOut) return "The SID emulation stopped answering and was ended.";
  return "The SID emulation failed: " + process.end_reason() + ".";
}

}  // namespace

OpenResult Renderer::open(const std::vector<std::uint8_t>& bytes) {
  OpenResult result;
  if (bytes.size() > kMaxTuneBytes) {
    result.error = "The tune is larger than a SID file can be.";
    return result;
  }
  const std::string_view file(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  auto checked = parse_sid_tune(file);
  if (auto* error = std::get_if<std::string>(&checked)) {
    result.error = *error;
    return result;
  }
  const SidInfo& info = std::get<SidInfo>(checked);
  result.title = info.title;
  result.author = info.author;
  result.released = info.copyright;
  result.songs = info.numSongs;
  result.start_song = info.startSong;

  // From here on a failure is the emulation's: the tune loaded, but does not play.
  result.stage = OpenResult::Stage::Play;
  std::unique_ptr<HelperProcess> process;
  bool ready = false;
  const std::string tune_frame = frames::frame(frames::kTune, file);
  // A kept process that ended while it waited takes no tune; a new process gets it then.
  for (int attempt = 0; attempt < 2 && !process; ++attempt) {
    Started started = take_process(ready);
    if (auto* error = std::get_if<std::string>(&started)) {
      result.error = "The SID emulation did not start: " + *error;
      return result;
    }
    process = std::move(std::get<std::unique_ptr<HelperProcess>>(started));
    if (!process->send(tune_frame)) process.reset();
  }
  if (!process) {
    result.error = "The SID emulation did not take the tune.";
    lose(nullptr);
    return result;
  }

  // The tune's init routine runs in the first chunk: a tune whose code halts the CPU fails here.
  // A process started for this tune (or not long before) says when its tables are built.
  std::deque<std::int16_t> first;
  auto deadline = Clock::now() + (ready ? kSilenceLimit : kStartLimit);
  while (first.size() < kFirstChunkSamples) {
    const Frame f = read_frame(*process, deadline);
    if (f.received == HelperProcess::Received::Got && f.kind == frames::kReady) {
      deadline = Clock::now() + kSilenceLimit;
      continue;
    }
    if (f.received == HelperProcess::Received::Got && f.kind == frames::kSamples) {
      append_samples(f.payload, first);
      continue;
    }
    if (f.received == HelperProcess::Received::Got && f.kind == frames::kRefused)
      result.stage = OpenResult::Stage::Load;
    result.error = failure_text(*process, f);
    lose(std::move(process));
    return result;
  }
  result.renderer.reset(new Renderer(std::move(process)));
  result.renderer->ready_ = std::move(first);
  result.renderer->worker_ = std::thread([r = result.renderer.get()] { r->run(); });
  return result;
}

Renderer::Renderer(std::unique_ptr<HelperProcess> process)
    : process_(std::move(process)), process_id_(process_->pid()) {}

Renderer::~Renderer() { stop(); }

int Renderer::process_id() const { return process_id_; }

void Renderer::stop() {
  bool hands_back = false;
  {
    std::lock_guard lock(mutex_);
    hands_back = !stopping_ && !ended_ && worker_.joinable();
    stopping_ = true;
  }
  if (hands_back) coming_back(+1);
  changed_.notify_all();
  if (worker_.joinable() && worker_.get_id() != std::this_thread::get_id()) worker_.join();
  if (hands_back) coming_back(-1);
}

// Asks the process to drop its tune; one that answers within a moment is kept for the next tune.
void Renderer::hand_back() {
  const auto deadline = Clock::now() + kHandBackLimit;
  if (process_->send(frames::header(frames::kStop, 0))) {
    for (;;) {
      const Frame f = read_frame(*process_, deadline);
      if (f.received != HelperProcess::Received::Got || f.kind == frames::kStopped || f.kind == frames::kRefused) break;
      if (f.kind == frames::kIdle) return keep(std::move(process_));
    }
  }
  lose(std::move(process_));
}

void Renderer::run() {
  auto silent_since = Clock::now();
  for (;;) {
    bool stopping = false;
    {
      std::unique_lock lock(mutex_);
      if (!stopping_ && ready_.size() >= kAheadSeconds * kSampleRate) {
        changed_.wait(lock, [&] { return stopping_ || ready_.size() < kAheadSeconds * kSampleRate; });
        silent_since = Clock::now();  // silence counts only while samples are wanted
      }
      stopping = stopping_;
    }
    if (stopping) return hand_back();
    // Short waits, so that a stop is seen at once.
    if (!process_->readable(kStopCheck)) {
      if (Clock::now() - silent_since < kSilenceLimit) continue;
      Frame silence;
      silence.received = HelperProcess::Received::TimedOut;
      return end(failure_text(*process_, silence));
    }
    const Frame f = read_frame(*process_, Clock::now() + kSilenceLimit);
    if (f.received != HelperProcess::Received::Got || f.kind != frames::kSamples) return end(failure_text(*process_, f));
    silent_since = Clock::now();
    {
      std::lock_guard lock(mutex_);
      append_samples(f.payload, ready_);
    }
    changed_.notify_all();
  }
}

void Renderer::end(std::string error) {
  lose(std::move(process_));
  {
    std::lock_guard lock(mutex_);
    ended_ = true;
    error_ = std::move(error);
  }
  changed_.notify_all();
}

Taken Renderer::take(std::size_t max_samples, std::chrono::milliseconds wait) {
  Taken taken;
  {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, wait, [&] { return !ready_.empty() || ended_ || stopping_; });
    const std::size_t n = std::min(max_samples, ready_.size());
    taken.samples.assign(ready_.begin(), ready_.begin() + static_cast<std::ptrdiff_t>(n));
    ready_.erase(ready_.begin(), ready_.begin() + static_cast<std::ptrdiff_t>(n));
    taken.ended = ready_.empty() && (ended_ || stopping_);
    taken.error = taken.ended ? error_ : "";
  }
  changed_.notify_all();
  return taken;
}

std::string pcm_base64(const std::vector<std::int16_t>& samples) {
  static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  const std::string bytes = frames::sample_bytes(samples);
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    const std::size_t left = bytes.size() - i;
    std::uint32_t v = static_cast<std::uint8_t>(bytes[i]) << 16;
    if (left > 1) v |= static_cast<std::uint8_t>(bytes[i + 1]) << 8;
    if (left > 2) v |= static_cast<std::uint8_t>(bytes[i + 2]);
    out.push_back(kDigits[(v >> 18) & 63]);
    out.push_back(kDigits[(v >> 12) & 63]);
    out.push_back(left > 1 ? kDigits[(v >> 6) & 63] : '=');
    out.push_back(left > 2 ? kDigits[v & 63] : '=');
  }
  return out;
}

}  // namespace bl::sid
