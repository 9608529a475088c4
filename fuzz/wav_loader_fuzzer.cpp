// The WAV loader on arbitrary files: the header parse, report and acceptance on the first 44
// bytes, then the whole load through openWaveFile with the real builder behind it. A rejected or
// failed load must leave the previous signal exactly as it was.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "common/app_error.h"
#include "fuzz_support.h"
#include "signal/wav_loader.h"

namespace spectrum::fuzz {
namespace {

// Claims above this many bytes keep only their low 16 bits: a 2 GB claim would cost every run
// 2 GB of zeros and a minute of transforms. The bad-input tests load the huge claims instead.
constexpr std::int32_t kLargestClaim = 1 << 16;

bool validUtf8(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto c = static_cast<unsigned char>(text[i]);
    const std::size_t length = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    if (length == 0 || i + length > text.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    }
    i += length;
  }
  return true;
}

void checkReport(const WaveHeader& header, const std::string& report) {
  FUZZ_REQUIRE(std::count(report.begin(), report.end(), '\r') == 9);
  FUZZ_REQUIRE(report.back() == '\r');
  FUZZ_REQUIRE(std::count(report.begin(), report.end(), '\n') == 0);
  FUZZ_REQUIRE(validUtf8(report));
  FUZZ_REQUIRE(report.find("Длина (байт)=" + std::to_string(header.dataSize) + "\r") != std::string::npos);
  for (const std::string* tag : {&header.riffTag, &header.waveTag, &header.fmtTag, &header.dataTag}) {
    FUZZ_REQUIRE(tag->find('\0') == std::string::npos);
  }
}

}  // namespace
}  // namespace spectrum::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace spectrum;
  using namespace spectrum::fuzz;
  static MemoryFile file;

  std::vector<std::uint8_t> bytes(data, data + size);
  std::optional<WaveHeader> header;
  std::string report;
  if (bytes.size() >= kWaveHeaderSize) {
    header = parseWaveHeader(std::span<const std::uint8_t, kWaveHeaderSize>(bytes.data(), kWaveHeaderSize));
    if (header->dataSize > kLargestClaim) {
      const std::int32_t cut = header->dataSize & 0xFFFF;
      std::memcpy(bytes.data() + 40, &cut, sizeof cut);  // little-endian host
      header = parseWaveHeader(std::span<const std::uint8_t, kWaveHeaderSize>(bytes.data(), kWaveHeaderSize));
    }
    report = headerReport(*header, ",");
    checkReport(*header, report);
    checkReport(*header, headerReport(*header, "."));
  }

  file.assign(bytes.data(), bytes.size());
  LoadFixture fixture;
  fixture.store = previousSignal();
  std::string error;
  std::optional<LoadOutcome> outcome;
  try {
    outcome = openWaveFile(fixture.store, file.path(), fixture.context);
  } catch (const AppError& failure) {
    error = failure.what();
  }

  if (!header) {
    // Fewer than 44 bytes: nothing is shown and nothing changes.
    FUZZ_REQUIRE(error == "Stream read error");
    FUZZ_REQUIRE(fixture.dialogs.calls.empty());
    FUZZ_REQUIRE(testing_support::storeDifferences(fixture.store, previousSignal()).empty());
  } else if (!headerAccepted(*header)) {
    FUZZ_REQUIRE(error.empty() && outcome == LoadOutcome::kRejected);
    FUZZ_REQUIRE(fixture.dialogs.log() ==
                 std::vector<std::string>{"message: " + report + "\r" + std::string(kWrongFormat)});
    FUZZ_REQUIRE(testing_support::storeDifferences(fixture.store, previousSignal()).empty());
  } else {
    FUZZ_REQUIRE(error.empty() && outcome == LoadOutcome::kLoaded);
    FUZZ_REQUIRE(fixture.built);
    FUZZ_REQUIRE(fixture.dialogs.log() == std::vector<std::string>{"message: " + report});
    requireLoaded(fixture.store, bytes.data() + kWaveHeaderSize, bytes.size() - kWaveHeaderSize,
                  header->dataSize / 2, header->samplesPerSecond);
  }
  return 0;
}
