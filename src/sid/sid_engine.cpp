#include "sid/sid_engine.hpp"

#include <malloc.h>

#include <sidplayfp/SidConfig.h>
#include <sidplayfp/SidInfo.h>
#include <sidplayfp/SidTune.h>
#include <sidplayfp/builders/residfp.h>
#include <sidplayfp/sidplayfp.h>

#include <mutex>

#include "sid/render_frames.hpp"

namespace bl::sid {

// The player uses the builder's SID emulations and the loaded tune until it is destroyed, so it
// is declared last and destroyed first.
struct Engine::Parts {
  ReSIDfpBuilder builder{"brightloom"};
  std::unique_ptr<SidTune> tune;
  sidplayfp player;
};

void Engine::zero_new_blocks() { mallopt(M_PERTURB, 0xFF); }

Engine::Engine() : parts_(std::make_unique<Parts>()) {
  // reSIDfp fills tables it shares between all emulations while it makes one, which is not safe
  // from two threads at once: emulations are made one at a time.
  {
    static std::mutex making;
    std::lock_guard lock(making);
    parts_->builder.create(parts_->player.info().maxsids());
  }
  if (!parts_->builder.getStatus()) {
    error_ = parts_->builder.error();
    return;
  }
  parts_->builder.filter(true);
  SidConfig config;
  config.frequency = kSampleRate;
  config.playback = SidConfig::MONO;
  config.samplingMethod = SidConfig::INTERPOLATE;
  config.fastSampling = false;
  config.sidEmulation = &parts_->builder;
  if (!parts_->player.config(config)) error_ = parts_->player.error();
}

Engine::~Engine() = default;

bool Engine::load(std::string_view tune) {
  parts_->tune = std::make_unique<SidTune>(reinterpret_cast<const uint_least8_t*>(tune.data()),
                                           static_cast<uint_least32_t>(tune.size()));
  if (!parts_->tune->getStatus()) {
    error_ = parts_->tune->statusString();
    return false;
  }
  parts_->tune->selectSong(0);
  if (!parts_->player.load(parts_->tune.get())) {
    error_ = parts_->player.error();
    return false;
  }
  return true;
}

bool Engine::render(std::vector<std::int16_t>& out, unsigned count) {
  out.resize(count);
  const auto made = parts_->player.play(out.data(), count);
  out.resize(made);
  if (made < count || !parts_->player.isPlaying()) {
    error_ = parts_->player.error();
    if (error_.empty() || error_ == "N/A") error_ = "The tune stopped.";
    return false;
  }
  return true;
}

}  // namespace bl::sid
