// The raw data loader on arbitrary files and typed rates, with the real builder behind it. The
// first bytes choose the answer to the rate box (Cancel, one of the integer corner cases the tests
// share, or fuzzed text); the rest is the file. A load whose rate is no integer must leave the
// previous signal as it was.

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/app_error.h"
#include "common/str_to_int.h"
#include "fuzz_support.h"
#include "signal/raw_data_loader.h"
#include "support/integer_texts.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace spectrum;
  using namespace spectrum::fuzz;
  static MemoryFile file;

  FuzzedDataProvider provider(data, size);
  LoadFixture fixture;
  fixture.store = previousSignal();
  const auto& awkward = testing_support::integerTexts();
  std::optional<std::string> typed;  // nothing: Cancel
  switch (provider.ConsumeIntegralInRange<int>(0, 2)) {
    case 0:
      break;
    case 1:
      typed = awkward[provider.ConsumeIntegralInRange<std::size_t>(0, awkward.size() - 1)].text;
      break;
    default:
      typed = provider.ConsumeRandomLengthString(40);
  }
  fixture.dialogs.inputAnswers.push_back(typed);
  const std::vector<std::uint8_t> bytes = provider.ConsumeRemainingBytes<std::uint8_t>();
  file.assign(bytes.data(), bytes.size());

  const std::string answer = typed.value_or(kDefaultRate);
  std::optional<std::int32_t> rate;
  try {
    rate = StrToInt(answer);
  } catch (const AppError&) {
  }

  std::string error;
  try {
    openDataFile(fixture.store, file.path(), fixture.context);
  } catch (const AppError& failure) {
    error = failure.what();
  }

  FUZZ_REQUIRE(fixture.dialogs.kinds() == std::vector<std::string>{"input"});
  if (!rate) {
    FUZZ_REQUIRE(messageIs(error, "'" + answer + "' is not a valid integer value"));
    FUZZ_REQUIRE(!fixture.built);
    FUZZ_REQUIRE(testing_support::storeDifferences(fixture.store, previousSignal()).empty());
  } else {
    FUZZ_REQUIRE(error.empty());
    FUZZ_REQUIRE(fixture.built);
    requireLoaded(fixture.store, bytes.data(), bytes.size(), static_cast<std::int64_t>(bytes.size() / 2), *rate);
  }
  return 0;
}
