#include "analysis/loudest_frame.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <numbers>
#include <stop_token>
#include <thread>
#include <vector>

namespace spectrum {
namespace {

// A sine centred on a bin: every frame has its full magnitude in that bin, and the loudest frame
// of a run is the one where the sine is loudest.
TEST(LoudestFrame, FindsTheFrameWhoseBinIsLoudest) {
  constexpr std::int32_t n = 256;
  constexpr std::int32_t bin = 32;
  std::vector<std::int16_t> samples(n * 40);
  for (std::size_t i = 0; i < samples.size(); ++i) {
    const double amplitude = (i / n == 17) ? 32767 : 8192;  // frame 17 at full scale
    samples[i] = static_cast<std::int16_t>(std::lround(amplitude * std::sin(2 * std::numbers::pi * bin * i / n)));
  }
  const SignalSpan signal{samples.data(), static_cast<std::int64_t>(samples.size())};
  const AnalysisSettings settings{n, 1};
  const auto found = loudestFrame(signal, settings, 10, 30, bin);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->column, 17);
  EXPECT_NEAR(found->magnitude, 16383.5, 0.5);  // within the samples' rounding to integers
  EXPECT_EQ(loudestFrame(signal, settings, 20, 30, bin)->column, 20);  // a tie: the first
  EXPECT_FALSE(loudestFrame(signal, settings, 5, 5, bin));
  std::stop_source stop;
  stop.request_stop();
  EXPECT_FALSE(loudestFrame(signal, settings, 0, 30, bin, stop.get_token()));
}

// Searches replaced faster than they finish: only answers of the newest may arrive, the last one
// always does, and after cancel none is on its way.
TEST(LoudestFrameSearch, NewestSearchWinsAndCancelWaits) {
  std::vector<std::int16_t> samples(4096 * 64);
  for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<std::int16_t>((i * 7919) % 2001 - 1000);
  const SignalSpan signal{samples.data(), static_cast<std::int64_t>(samples.size())};
  const AnalysisSettings settings{4096, 1};
  LoudestFrameSearch search;
  std::mutex mutex;
  std::condition_variable answered;
  std::vector<std::uint64_t> tickets;
  const auto done = [&](std::uint64_t ticket, const LoudestFrame&) {
    const std::lock_guard lock(mutex);
    tickets.push_back(ticket);
    answered.notify_all();
  };
  for (std::uint64_t ticket = 1; ticket <= 50; ++ticket) search.start(signal, settings, 0, 64, 100, ticket, done);
  {
    std::unique_lock lock(mutex);
    answered.wait(lock, [&] { return !tickets.empty() && tickets.back() == 50; });
    for (std::size_t i = 1; i < tickets.size(); ++i) EXPECT_LT(tickets[i - 1], tickets[i]);
  }
  search.start(signal, settings, 0, 64, 100, 51, done);
  search.cancel();
  std::size_t seen = 0;
  {
    const std::lock_guard lock(mutex);
    seen = tickets.size();
  }
  // Time for an answer that should not come.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  const std::lock_guard lock(mutex);
  EXPECT_EQ(tickets.size(), seen);
}

}  // namespace
}  // namespace spectrum
