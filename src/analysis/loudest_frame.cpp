/*
 * Finds the column whose frame is loudest in one bin, either directly or as a background job on
 * the shared pool. A serial guarded by mutex_ marks the current search: start and cancel bump it,
 * and a job reports only while its serial still matches.
 */
#include "analysis/loudest_frame.h"

#include <utility>
#include <vector>

#include "analysis/frame_magnitudes.h"
#include "common/app_error.h"

namespace spectrum {

std::optional<LoudestFrame> loudestFrame(const SignalSpan& signal, const AnalysisSettings& settings, std::int64_t first,
                                         std::int64_t end, std::int32_t bin, const std::stop_token& stop) {
  // An empty column range, or a bin outside 0 .. fftSize / 2, gives no answer.
  if (first >= end || bin < 0 || bin > settings.fftSize / 2) return std::nullopt;
  FrameMagnitudes frames(settings.fftSize);
  std::vector<double> magnitudes;
  std::optional<LoudestFrame> loudest;
  for (std::int64_t column = first; column < end; ++column) {
    if (stop.stop_requested()) return std::nullopt;
    frames.compute(signal, settings, column, magnitudes);
    // The strict comparison keeps the earliest column on ties.
    if (!loudest || magnitudes[bin] > loudest->magnitude) loudest = LoudestFrame{column, magnitudes[bin]};
  }
  return loudest;
}

LoudestFrameSearch::LoudestFrameSearch() : jobs_(WorkerPool::shared(), 1) {}

LoudestFrameSearch::~LoudestFrameSearch() { cancel(); }

void LoudestFrameSearch::start(const SignalSpan& signal, const AnalysisSettings& settings, std::int64_t first,
                               std::int64_t end, std::int32_t bin, std::uint64_t ticket, Done done) {
  const std::lock_guard lock(mutex_);
  // The previous search is cancelled before the new one is queued; its stale serial keeps any late
  // result from being reported.
  jobs_.cancel();
  const std::uint64_t serial = ++serial_;
  jobs_.submit(JobPriority::kBackground,
               [this, request = Request{signal, settings, first, end, bin, ticket, std::move(done)},
                serial](const std::stop_token& stop) { run(request, serial, stop); });
}

void LoudestFrameSearch::cancel() {
  {
    const std::lock_guard lock(mutex_);
    ++serial_;
    jobs_.cancel();
  }
  // The wait happens outside the lock, since a running job takes mutex_ to report.
  jobs_.waitUntilIdle();
  const std::lock_guard lock(mutex_);
  sourceFailure_.reset();
}

std::optional<std::string> LoudestFrameSearch::sourceFailure() const {
  const std::lock_guard lock(mutex_);
  return sourceFailure_;
}

void LoudestFrameSearch::run(const Request& request, std::uint64_t serial, const std::stop_token& stop) {
  std::optional<LoudestFrame> found;
  try {
    found = loudestFrame(request.signal, request.settings, request.first, request.end, request.bin, stop);
  } catch (const AppError& error) {
    const std::lock_guard lock(mutex_);
    // Only the first failure of the current search is kept, until the next cancel clears it.
    if (!sourceFailure_ && serial == serial_) sourceFailure_ = error.what();
    return;
  }
  // Told while holding the lock, so that a cancel returning means no answer is on its way.
  const std::lock_guard lock(mutex_);
  if (found && serial == serial_ && !stop.stop_requested()) request.done(request.ticket, *found);
}

}  // namespace spectrum
