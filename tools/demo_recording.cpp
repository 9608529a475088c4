// Writes the demonstration recording ./run.sh opens: eight seconds of a canonical mono 16-bit WAV
// at 48 kHz that show what a spectrogram shows. A rising sweep with its harmonics (0-2.5 s), a
// train of clicks (2.5-3.5 s), a chord (3.5-5.5 s), a burst of noise (5.5-6.5 s) and silence.
// The same file every time: the noise comes from a fixed seed.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <numbers>
#include <vector>

namespace {

constexpr int kRate = 48000;
constexpr double kPi = std::numbers::pi;

int samplesOf(double seconds) { return static_cast<int>(std::lround(seconds * kRate)); }

// A raised-cosine fade in and out over the first and last fadeSeconds of a part.
double fade(int n, int length, double fadeSeconds) {
  const int edge = samplesOf(fadeSeconds);
  const int fromEdge = std::min(n, length - 1 - n);
  if (fromEdge >= edge) return 1.0;
  return 0.5 - 0.5 * std::cos(kPi * fromEdge / edge);
}

void sweep(std::vector<double>& out) {
  const int length = samplesOf(2.5);
  const double f0 = 150, f1 = 5000, seconds = 2.5;
  const double k = std::log(f1 / f0) / seconds;
  for (int n = 0; n < length; ++n) {
    const double t = static_cast<double>(n) / kRate;
    const double phase = 2 * kPi * f0 * (std::exp(k * t) - 1) / k;
    double value = 0;
    for (int harmonic = 1; harmonic <= 4; ++harmonic) value += std::sin(harmonic * phase) / harmonic;
    out.push_back(0.35 * value * fade(n, length, 0.02));
  }
}

// Each click a sharp edge that rings at 2.5 kHz for a few milliseconds, as a woodblock does: the
// edge reaches every frequency, the ringing is bright enough to see on the linear scale.
void clicks(std::vector<double>& out) {
  const int length = samplesOf(1.0);
  const int every = samplesOf(0.04);
  for (int n = 0; n < length; ++n) {
    const double t = static_cast<double>(n % every) / kRate;
    const double edge = n % every == 0 ? 0.5 : 0.0;
    out.push_back(edge + 0.9 * std::exp(-t / 0.003) * std::sin(2 * kPi * 2500 * t));
  }
}

void chord(std::vector<double>& out) {
  const int length = samplesOf(2.0);
  const double notes[] = {523.25, 659.26, 783.99, 1046.50};  // C major
  for (int n = 0; n < length; ++n) {
    const double t = static_cast<double>(n) / kRate;
    double value = 0;
    for (const double f : notes) {
      for (int harmonic = 1; harmonic <= 3; ++harmonic) value += std::sin(2 * kPi * f * harmonic * t) / (harmonic * harmonic);
    }
    out.push_back(0.15 * value * std::exp(-0.6 * t) * fade(n, length, 0.03));
  }
}

void noise(std::vector<double>& out) {
  const int length = samplesOf(1.0);
  std::uint32_t state = 12345;
  for (int n = 0; n < length; ++n) {
    state = state * 1664525u + 1013904223u;
    const double uniform = static_cast<double>(state >> 8) / (1u << 24) * 2 - 1;
    out.push_back(0.3 * uniform * fade(n, length, 0.01));
  }
}

void putLittleEndian(std::ofstream& file, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) file.put(static_cast<char>((value >> (8 * i)) & 0xFF));
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT.wav\n", argv[0]);
    return 64;
  }
  std::vector<double> signal;
  sweep(signal);
  clicks(signal);
  chord(signal);
  noise(signal);
  signal.resize(signal.size() + static_cast<std::size_t>(samplesOf(1.5)), 0.0);

  std::ofstream file(argv[1], std::ios::binary | std::ios::trunc);
  const auto dataBytes = static_cast<std::uint32_t>(signal.size() * 2);
  file.write("RIFF", 4);
  putLittleEndian(file, 36 + dataBytes, 4);
  file.write("WAVEfmt ", 8);
  putLittleEndian(file, 16, 4);              // format chunk size
  putLittleEndian(file, 1, 2);               // PCM
  putLittleEndian(file, 1, 2);               // one channel
  putLittleEndian(file, kRate, 4);
  putLittleEndian(file, kRate * 2, 4);       // bytes a second
  putLittleEndian(file, 2, 2);               // bytes a frame
  putLittleEndian(file, 16, 2);              // bits a sample
  file.write("data", 4);
  putLittleEndian(file, dataBytes, 4);
  for (const double value : signal) {
    const long sample = std::lround(std::clamp(value, -1.0, 1.0) * 32767);
    putLittleEndian(file, static_cast<std::uint32_t>(static_cast<std::int16_t>(sample)) & 0xFFFF, 2);
  }
  file.close();
  if (!file) {
    std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
    return 1;
  }
  return 0;
}
