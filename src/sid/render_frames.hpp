// How the host and the SID render process talk: frames over one socket, each a kind byte, a
// 32-bit little-endian payload length and the payload.
//
//   host -> process   kTune      the whole PSID/RSID file (already checked by the host's reader)
//                     kStop      stop rendering the tune and wait for the next one
//   process -> host   kReady     sent once at the start, when the emulation's tables are built
//                     kSamples   rendered 16-bit little-endian mono samples, in playing order
//                     kRefused   the emulation did not take the tune: the reason as text
//                     kStopped   the emulation stopped (the tune's code halted): the reason as text
//                     kIdle      the answer to kStop: the tune is dropped, a next one may come
//
// The process renders ahead as far as the socket lets it: a host that does not read holds it up.
// After kRefused or kStopped the process ends; closing the host's end of the socket ends it at
// any time. A process that answered kIdle has its emulation tables built, so it is kept for the
// next tune.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace bl::sid {

// What the process renders: mono at this rate, the first chunk (the tune's init routine runs in
// it) at once, then steps of kChunkSamples.
inline constexpr unsigned kSampleRate = 44100;
inline constexpr unsigned kFirstChunkSamples = kSampleRate / 10;
inline constexpr unsigned kChunkSamples = kSampleRate / 20;

}  // namespace bl::sid

namespace bl::sid::frames {

enum Kind : char { kTune = 'T', kStop = 'Q', kSamples = 'S', kRefused = 'R', kStopped = 'X', kIdle = 'I', kReady = 'W' };

inline constexpr std::size_t kHeaderBytes = 5;
// Larger payloads are a broken peer: a tune is at most a SID file, samples a chunk.
inline constexpr std::uint32_t kMaxPayload = 1u << 20;

inline std::string header(Kind kind, std::size_t payload_size) {
  std::string h(kHeaderBytes, '\0');
  h[0] = kind;
  for (int i = 0; i < 4; ++i) h[1 + i] = static_cast<char>((payload_size >> (8 * i)) & 0xFF);
  return h;
}

inline std::string frame(Kind kind, std::string_view payload) { return header(kind, payload.size()).append(payload); }

// The payload length of a frame header.
inline std::uint32_t payload_size(const unsigned char* h) {
  return static_cast<std::uint32_t>(h[1]) | static_cast<std::uint32_t>(h[2]) << 8 |
         static_cast<std::uint32_t>(h[3]) << 16 | static_cast<std::uint32_t>(h[4]) << 24;
}

// Samples as the kSamples payload carries them: 16-bit little-endian.
inline std::string sample_bytes(const std::vector<std::int16_t>& samples) {
  std::string bytes;
  bytes.reserve(samples.size() * 2);
  for (const std::int16_t s : samples) {
    const auto u = static_cast<std::uint16_t>(s);
    bytes.push_back(static_cast<char>(u & 0xFF));
    bytes.push_back(static_cast<char>(u >> 8));
  }
  return bytes;
}

}  // namespace bl::sid::frames
