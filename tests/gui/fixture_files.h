#pragma once

#include <QString>
#include <cstdint>
#include <vector>

// Writes a canonical mono 16-bit WAV file.
void writeWave(const QString& path, const std::vector<std::int16_t>& samples, std::int32_t sampleRate);

// Writes a two-channel 16-bit FLAC file with libsndfile; both channels have the same length.
void writeStereoFlac(const QString& path, const std::vector<std::int16_t>& left, const std::vector<std::int16_t>& right,
                     std::int32_t sampleRate);

// Writes the samples as headerless 16-bit little-endian values.
// A mono Ogg Vorbis file: a format read by decoding it whole.
void writeOggVorbis(const QString& path, const std::vector<std::int16_t>& samples, std::int32_t sampleRate);
void writeRaw(const QString& path, const std::vector<std::int16_t>& samples);

// Frames of 512 samples holding a tone at a quarter of the sampling rate (the integer samples
// 0, A, 0, −A: bin 128 at 512 points, magnitude exactly A / 2 in every window, nothing in any
// other bin), frame c at amplitude amplitudeOf(c).
std::vector<std::int16_t> quarterRateToneFrames(int frames, int (*amplitudeOf)(int frame));

// A signal whose spectrogram (transform size fftSize, shift "Размер") has uniform columns:
// frame c holds a single impulse at its start, which gives every frequency the same magnitude,
// so column c is level(c) from top to bottom, whatever the vertical scaling.
std::vector<std::int16_t> uniformColumnSignal(int columns, int fftSize);
int uniformColumnLevel(int column);
