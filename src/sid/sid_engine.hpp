// libsidplayfp (reSIDfp) behind a small interface: load one PSID/RSID tune and render its default
// song to 16-bit mono PCM. Used only inside the SID render process (bl-sid-render), so that a
// fault of the emulation never reaches the program.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace bl::sid {

class Engine {
 public:
  // The emulation with its SID chips made and configured; `ok()` false with `error()` otherwise.
  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }

  // Loads `tune` (a whole SID file) and selects its default song; false with `error()` when the
  // emulation refuses it.
  bool load(std::string_view tune);

  // Renders `count` samples into `out`; false with `error()` when the emulation stopped (the
  // samples made before are in `out`).
  bool render(std::vector<std::int16_t>& out, unsigned count);

  // libsidplayfp reads part of its state from memory it never initialises. In a fresh process
  // that memory is zero and every tune plays; once blocks had been freed and were handed out
  // again, the same tune sometimes stopped at once ("Illegal instruction executed"). Called once
  // at the start of the process, before any engine is made: the allocator then hands out
  // zero-filled blocks (glibc's perturb setting with the byte $FF: new blocks are filled with
  // $00, freed ones with $FF), which makes rendering repeatable.
  static void zero_new_blocks();

 private:
  struct Parts;  // libsidplayfp's player, builder and tune
  std::unique_ptr<Parts> parts_;
  std::string error_;
};

}  // namespace bl::sid
