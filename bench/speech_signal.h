#pragma once

#include <cstdint>
#include <vector>

namespace spectrum::bench {

// A deterministic stand-in for recorded speech: syllables of gliding harmonic tones (chirps of
// the fundamental between about 90 and 260 Hz with harmonics up to 4 kHz), hiss bursts, pauses,
// and a constant noise floor. Always the same samples for the same arguments.
std::vector<std::int16_t> speechLikeSignal(std::int32_t sampleRate, double seconds, std::uint32_t seed);

}  // namespace spectrum::bench
