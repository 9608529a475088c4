// The other-formats loader (libsndfile) on arbitrary files: the last byte answers the channel
// question (Cancel, or an item), the rest is the file. Whatever libsndfile makes of the bytes, our
// side must hold: a failure is one of the loader's messages and leaves the previous signal as it
// was; a load holds exactly the frames libsndfile gives, each made a 16-bit sample of the chosen
// channel or of the mean of all, at the file's rate, and the report tells their number.

#include <fuzzer/FuzzedDataProvider.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "common/app_error.h"
#include "fuzz_support.h"
#include "signal/sound_file_loader.h"

namespace spectrum::fuzz {
namespace {

// The bytes read through libsndfile from memory, independently of the loader's own file access.
class MemoryBytes {
 public:
  explicit MemoryBytes(const std::vector<std::uint8_t>& bytes) : bytes_(bytes) {}

  static SF_VIRTUAL_IO callbacks() {
    SF_VIRTUAL_IO io{};
    io.get_filelen = [](void* self) { return static_cast<sf_count_t>(static_cast<MemoryBytes*>(self)->bytes_.size()); };
    io.seek = [](sf_count_t offset, int whence, void* self) {
      auto& me = *static_cast<MemoryBytes*>(self);
      const sf_count_t base = whence == SEEK_CUR ? me.position_ : whence == SEEK_END ? static_cast<sf_count_t>(me.bytes_.size()) : 0;
      if (base + offset < 0) return sf_count_t{-1};
      me.position_ = base + offset;
      return me.position_;
    };
    io.read = [](void* data, sf_count_t count, void* self) {
      auto& me = *static_cast<MemoryBytes*>(self);
      const auto size = static_cast<sf_count_t>(me.bytes_.size());
      const sf_count_t got = std::max<sf_count_t>(0, std::min(count, size - me.position_));
      if (got > 0) std::memcpy(data, me.bytes_.data() + me.position_, static_cast<std::size_t>(got));
      me.position_ += got;
      return got;
    };
    io.write = [](const void*, sf_count_t, void*) { return sf_count_t{0}; };
    io.tell = [](void* self) { return static_cast<MemoryBytes*>(self)->position_; };
    return io;
  }

 private:
  const std::vector<std::uint8_t>& bytes_;
  sf_count_t position_ = 0;
};

// A full-scale value made a 16-bit sample, as the loader promises: times 32768, halves to even,
// within -32768 .. 32767, NaN as 0.
std::int16_t expectedSample(double value) {
  if (std::isnan(value)) return 0;
  const double scaled = std::nearbyint(std::clamp(value, -1.0, 1.0) * 32768.0);
  return static_cast<std::int16_t>(std::min(scaled, 32767.0));
}

// The samples the loader must have made of the file, read here in one piece; nothing when
// libsndfile cannot open it or reads it differently than declared.
std::optional<std::vector<std::int16_t>> expectedSamples(const std::vector<std::uint8_t>& bytes, int channel,
                                                         std::int32_t& rate) {
  MemoryBytes memory(bytes);
  SF_VIRTUAL_IO io = MemoryBytes::callbacks();
  SF_INFO info{};
  SNDFILE* handle = sf_open_virtual(&io, SFM_READ, &info, &memory);
  if (handle == nullptr) return std::nullopt;
  rate = info.samplerate;
  std::vector<std::int16_t> samples;
  // In reads of the loader's size: a broken MPEG stream resynchronises differently for other sizes.
  const int channels = std::max(info.channels, 1);
  const sf_count_t framesPerRead = std::max(1, (1 << 16) / channels);
  std::vector<double> values(static_cast<std::size_t>(framesPerRead * channels));
  sf_count_t got = 0;
  while (info.channels > 0 && (got = sf_readf_double(handle, values.data(), framesPerRead)) > 0) {
    for (sf_count_t f = 0; f < got; ++f) {
      const double* frame = values.data() + f * channels;
      double value = 0;
      if (channel == kMeanOfChannels) {
        for (int c = 0; c < channels; ++c) value += frame[c];
        value /= info.channels;
      } else {
        value = frame[channel];
      }
      samples.push_back(expectedSample(value));
    }
  }
  sf_close(handle);
  return samples;
}

bool isLoaderMessage(const std::string& message) {
  return message.starts_with("Не удалось прочитать звуковой файл: ") || message.starts_with("Недостаточно места во временной папке ") ||
         message.starts_with("Не удалось записать временный файл") ||
         message == "Out of memory";
}

}  // namespace
}  // namespace spectrum::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace spectrum;
  using namespace spectrum::fuzz;
  static MemoryFile file;

  FuzzedDataProvider provider(data, size);
  const auto answer = provider.ConsumeIntegral<std::uint8_t>();
  const std::vector<std::uint8_t> bytes = provider.ConsumeRemainingBytes<std::uint8_t>();
  file.assign(bytes.data(), bytes.size());

  LoadFixture fixture;
  fixture.store = previousSignal();
  // 255 cancels the channel question; anything else picks an item (one past the last is no item).
  fixture.dialogs.itemAnswers.push_back(answer == 255 ? std::nullopt : std::optional<int>(answer % 9));
  std::string error;
  try {
    openSoundFile(fixture.store, file.path(), fixture.context);
  } catch (const AppError& failure) {
    error = failure.what();
  }

  const bool unchanged = testing_support::storeDifferences(fixture.store, previousSignal()).empty();
  if (!error.empty()) {
    FUZZ_REQUIRE(isLoaderMessage(error));
    FUZZ_REQUIRE(unchanged);
    return 0;
  }
  if (!fixture.built) {
    // The channel question cancelled, or answered with no item: nothing changed.
    FUZZ_REQUIRE(unchanged);
    return 0;
  }
  // Loaded: the channel asked about (if there were several), then the report, nothing else.
  const std::vector<std::string> kinds = fixture.dialogs.kinds();
  FUZZ_REQUIRE(!kinds.empty() && kinds.back() == "message");
  int channel = 0;
  if (kinds.size() == 2) {
    FUZZ_REQUIRE(kinds.front() == "choose");
    const int channels = static_cast<int>(std::count(fixture.dialogs.calls.front().text.begin(),
                                                     fixture.dialogs.calls.front().text.end(), '/'));
    channel = channelOfItem(answer % 9, channels);
  } else {
    FUZZ_REQUIRE(kinds.size() == 1);
  }
  std::int32_t rate = 0;
  const std::optional<std::vector<std::int16_t>> expected = expectedSamples(bytes, channel, rate);
  FUZZ_REQUIRE(expected.has_value());
  std::vector<std::int16_t> loaded;
  try {
    loaded = testing_support::storedSamples(fixture.store);
  } catch (const AppError& failure) {
    // A recording read in place that is damaged past its start says so when that part is read.
    FUZZ_REQUIRE(isLoaderMessage(failure.what()));
    return 0;
  }
  FUZZ_REQUIRE(loaded == *expected);
  FUZZ_REQUIRE(fixture.store.sampleCount == static_cast<std::int64_t>(expected->size()));
  FUZZ_REQUIRE(fixture.store.sampleRate == rate);
  FUZZ_REQUIRE(fixture.dialogs.texts("message").front().find("Длина (отсчётов)=" + std::to_string(expected->size()) + "\r") !=
               std::string::npos);
  return 0;
}
