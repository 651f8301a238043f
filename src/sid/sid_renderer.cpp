#include "sid/sid_renderer.hpp"

#include <malloc.h>

#include <mutex>

#include <sidplayfp/SidConfig.h>
#include <sidplayfp/SidInfo.h>
#include <sidplayfp/SidTune.h>
#include <sidplayfp/SidTuneInfo.h>
#include <sidplayfp/builders/residfp.h>
#include <sidplayfp/sidplayfp.h>

namespace bl::sid {

// The player uses the builder's SID emulations and the loaded tune until it is destroyed, so it
// is declared last and destroyed first.
struct Renderer::Engine {
  ReSIDfpBuilder builder{"brightloom"};
  std::unique_ptr<SidTune> tune;
  sidplayfp player;

  // Renders `count` samples into `out`; false with `error` when the emulation stopped.
  bool render(std::vector<std::int16_t>& out, unsigned count, std::string& error) {
    out.resize(count);
    const auto made = player.play(out.data(), count);
    out.resize(made);
    if (made < count || !player.isPlaying()) {
      error = player.error();
      if (error.empty() || error == "N/A") error = "The tune stopped.";
      return false;
    }
    return true;
  }
};

namespace {

std::string info_text(const SidTuneInfo* info, unsigned i) {
  if (!info || i >= info->numberOfInfoStrings()) return "";
  const char* s = info->infoString(i);
  return s ? s : "";
}

}  // namespace

// libsidplayfp reads part of its state from memory it never initialises. In a fresh process that
// memory is zero and every tune plays; once blocks had been freed and were handed out again, the
// same tune sometimes stopped at once ("Illegal instruction executed"). From the first tune on,
// the allocator therefore hands out zero-filled blocks (glibc's perturb setting with the byte $FF:
// new blocks are filled with $00, freed ones with $FF), which makes rendering repeatable.
void zero_new_blocks() {
  static std::once_flag once;
  std::call_once(once, [] { mallopt(M_PERTURB, 0xFF); });
}

OpenResult Renderer::open(const std::vector<std::uint8_t>& bytes) {
  zero_new_blocks();
  OpenResult result;
  if (bytes.size() > kMaxTuneBytes) {
    result.error = "The tune is larger than a SID file can be.";
    return result;
  }
  auto engine = std::make_unique<Engine>();
  // reSIDfp fills tables it shares between all emulations while it makes one, which is not safe
  // from two threads at once (two tunes opened together crashed the program): emulations are
  // made one at a time.
  {
    static std::mutex making;
    std::lock_guard lock(making);
    engine->builder.create(engine->player.info().maxsids());
  }
  if (!engine->builder.getStatus()) {
    result.error = engine->builder.error();
    return result;
  }
  engine->builder.filter(true);
  SidConfig config;
  config.frequency = kSampleRate;
  config.playback = SidConfig::MONO;
  config.samplingMethod = SidConfig::INTERPOLATE;
  config.fastSampling = false;
  config.sidEmulation = &engine->builder;
  if (!engine->player.config(config)) {
    result.error = engine->player.error();
    return result;
  }
  engine->tune = std::make_unique<SidTune>(bytes.data(), static_cast<uint_least32_t>(bytes.size()));
  if (!engine->tune->getStatus()) {
    result.error = engine->tune->statusString();
    return result;
  }
  engine->tune->selectSong(0);
  if (!engine->player.load(engine->tune.get())) {
    result.error = engine->player.error();
    return result;
  }
  const SidTuneInfo* info = engine->tune->getInfo();
  result.title = info_text(info, 0);
  result.author = info_text(info, 1);
  result.released = info_text(info, 2);
  result.songs = info ? info->songs() : 0;
  result.start_song = info ? info->startSong() : 0;

  // The init routine runs inside the first chunk: a tune whose code halts the CPU fails here.
  std::vector<std::int16_t> first;
  std::string error;
  if (!engine->render(first, kFirstChunkSamples, error)) {
    result.stage = OpenResult::Stage::Play;
    result.error = error;
    return result;
  }
  result.renderer.reset(new Renderer(std::move(engine)));
  result.renderer->ready_.assign(first.begin(), first.end());
  result.renderer->worker_ = std::thread([r = result.renderer.get()] { r->run(); });
  return result;
}

Renderer::Renderer(std::unique_ptr<Engine> engine) : engine_(std::move(engine)) {}

Renderer::~Renderer() { stop(); }

void Renderer::stop() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  if (worker_.joinable() && worker_.get_id() != std::this_thread::get_id()) worker_.join();
}

void Renderer::run() {
  std::vector<std::int16_t> chunk;
  for (;;) {
    {
      std::unique_lock lock(mutex_);
      changed_.wait(lock, [&] { return stopping_ || ready_.size() < kAheadSeconds * kSampleRate; });
      if (stopping_) return;
    }
    std::string error;
    const bool going = engine_->render(chunk, kChunkSamples, error);
    {
      std::lock_guard lock(mutex_);
      ready_.insert(ready_.end(), chunk.begin(), chunk.end());
      if (!going) {
        ended_ = true;
        error_ = error;
      }
    }
    changed_.notify_all();
    if (!going) return;
  }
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
  std::string bytes;
  bytes.reserve(samples.size() * 2);
  for (const std::int16_t s : samples) {
    const auto u = static_cast<std::uint16_t>(s);
    bytes.push_back(static_cast<char>(u & 0xFF));
    bytes.push_back(static_cast<char>(u >> 8));
  }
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
