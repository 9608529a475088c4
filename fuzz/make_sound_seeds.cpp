// Writes the sound-file fuzzer's seeds into the folder given: a tiny recording of each format
// libsndfile writes that the loader meets (WAV of 8, 24 and 32 bits and of floats, FLAC, Ogg
// Vorbis, AIFF, CAF, AU, W64), mono and stereo, each followed by the byte that answers the channel
// question (the fuzzer reads it from the end).

#include <sndfile.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

struct Seed {
  const char* name;
  int format;
  int channels;
  unsigned char answer;  // the channel question's item; 255 cancels it
};

bool writeSeed(const std::string& folder, const Seed& seed) {
  const std::string path = folder + "/" + seed.name;
  SF_INFO info{};
  info.samplerate = 8000;
  info.channels = seed.channels;
  info.format = seed.format;
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  if (file == nullptr) {
    std::fprintf(stderr, "%s: %s\n", seed.name, sf_strerror(nullptr));
    return false;
  }
  constexpr int kFrames = 48;
  std::vector<double> values;
  for (int i = 0; i < kFrames; ++i) {
    for (int c = 0; c < seed.channels; ++c) values.push_back(0.9 * std::sin(0.3 * i * (c + 1)) - (i == 7 ? 0.2 : 0));
  }
  sf_writef_double(file, values.data(), kFrames);
  sf_close(file);
  std::FILE* out = std::fopen(path.c_str(), "ab");
  if (out == nullptr) return false;
  std::fputc(seed.answer, out);
  return std::fclose(out) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_sound_seeds FOLDER\n");
    return 64;
  }
  const Seed seeds[] = {
      {"wav_u8", SF_FORMAT_WAV | SF_FORMAT_PCM_U8, 1, 0},
      {"wav_24_stereo_mean", SF_FORMAT_WAV | SF_FORMAT_PCM_24, 2, 2},
      {"wav_32", SF_FORMAT_WAV | SF_FORMAT_PCM_32, 1, 0},
      {"wav_float_stereo_right", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 2, 1},
      {"flac_16", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 1, 0},
      {"flac_24_stereo_cancelled", SF_FORMAT_FLAC | SF_FORMAT_PCM_24, 2, 255},
      {"ogg_vorbis", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 1, 0},
      {"aiff_16_three_channels", SF_FORMAT_AIFF | SF_FORMAT_PCM_16, 3, 3},
      {"caf_16", SF_FORMAT_CAF | SF_FORMAT_PCM_16, 1, 0},
      {"au_16", SF_FORMAT_AU | SF_FORMAT_PCM_16, 1, 0},
      {"w64_16_stereo_left", SF_FORMAT_W64 | SF_FORMAT_PCM_16, 2, 0},
  };
  bool written = true;
  for (const Seed& seed : seeds) written = writeSeed(argv[1], seed) && written;
  return written ? 0 : 1;
}
