#include "analysis/loudest_frame.h"

#include <utility>
#include <vector>

#include "analysis/frame_magnitudes.h"

namespace spectrum {

std::optional<LoudestFrame> loudestFrame(const SignalSpan& signal, const AnalysisSettings& settings, std::int64_t first,
                                         std::int64_t end, std::int32_t bin, const std::stop_token& stop) {
  if (first >= end || bin < 0 || bin > settings.fftSize / 2) return std::nullopt;
  FrameMagnitudes frames(settings.fftSize);
  std::vector<double> magnitudes;
  std::optional<LoudestFrame> loudest;
  for (std::int64_t column = first; column < end; ++column) {
    if (stop.stop_requested()) return std::nullopt;
    frames.compute(signal, settings, column, magnitudes);
    if (!loudest || magnitudes[bin] > loudest->magnitude) loudest = LoudestFrame{column, magnitudes[bin]};
  }
  return loudest;
}

LoudestFrameSearch::LoudestFrameSearch() : worker_([this](std::stop_token quit) { run(std::move(quit)); }) {}

LoudestFrameSearch::~LoudestFrameSearch() {
  cancel();
  worker_.request_stop();
  changed_.notify_all();
}

void LoudestFrameSearch::start(const SignalSpan& signal, const AnalysisSettings& settings, std::int64_t first,
                               std::int64_t end, std::int32_t bin, std::uint64_t ticket, Done done) {
  const std::lock_guard lock(mutex_);
  current_.request_stop();
  next_ = Request{signal, settings, first, end, bin, ticket, std::move(done)};
  changed_.notify_all();
}

void LoudestFrameSearch::cancel() {
  std::unique_lock lock(mutex_);
  next_.reset();
  current_.request_stop();
  changed_.wait(lock, [this] { return !busy_; });
}

void LoudestFrameSearch::run(std::stop_token quit) {
  std::unique_lock lock(mutex_);
  while (true) {
    if (!changed_.wait(lock, quit, [this] { return next_.has_value(); })) return;
    Request request = std::move(*next_);
    next_.reset();
    current_ = std::stop_source();
    const std::stop_token stop = current_.get_token();
    busy_ = true;
    lock.unlock();
    const std::optional<LoudestFrame> found =
        loudestFrame(request.signal, request.settings, request.first, request.end, request.bin, stop);
    lock.lock();
    // Told while holding the lock, so that a cancel returning means no answer is on its way.
    if (found && !stop.stop_requested()) request.done(request.ticket, *found);
    busy_ = false;
    changed_.notify_all();
  }
}

}  // namespace spectrum
