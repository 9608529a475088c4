/*
 * Arithmetic for playing what the view shows. visiblePlaySpan turns the shown columns into a range
 * of samples, and sampleAtTime places the elapsed playing time inside that range. columnOfSample
 * and lineInView take the heard sample to a column and then to a view x at 1:1.
 * followedScrollPosition decides when the view must scroll to keep up.
 */
#include "view/playback_position.h"

#include <algorithm>

namespace spectrum {

PlaySpan visiblePlaySpan(std::int64_t startColumn, std::int64_t firstShown, std::int64_t shownCount, std::int64_t hop,
                         std::int64_t frameCount, std::int64_t sampleCount) {
  if (hop <= 0 || shownCount <= 0) return {};
  // The last column shown, capped at the last frame. With hop 512 and 50 columns shown from column
  // 100 of 1000, this gives 149, so starting at column 120 plays samples 61 440 to 76 800.
  const std::int64_t lastColumn = std::min(firstShown + shownCount, frameCount) - 1;
  // A start left of firstShown is kept, and playback then begins before the view's left edge.
  if (startColumn < 0 || startColumn > lastColumn) return {};
  const std::int64_t first = startColumn * hop;
  const std::int64_t end = std::min<std::int64_t>((lastColumn + 1) * hop, sampleCount);
  return first < end ? PlaySpan{first, end} : PlaySpan{};
}

std::int64_t sampleAtTime(const PlaySpan& span, std::int64_t playedMicroseconds, std::int32_t rate) {
  constexpr std::int64_t kMicroseconds = 1'000'000;
  const std::int64_t elapsed = std::max<std::int64_t>(playedMicroseconds, 0);
  const std::int64_t seconds = elapsed / kMicroseconds;
  // Whole seconds first and only as far as the span lasts, so that no product leaves 64 bits.
  if (seconds > (span.endSample - span.firstSample) / rate) return span.endSample - 1;
  // For 1.5 s at 48 000 Hz: 1 · 48 000 + 500 000 · 48 000 / 1 000 000 gives 72 000 samples in. A
  // negative time counts as 0, through the max above.
  const std::int64_t played = seconds * rate + elapsed % kMicroseconds * rate / kMicroseconds;
  return std::min(span.firstSample + played, span.endSample - 1);
}

// Truncating division, and hop must be above 0: sample 1 023 with hop 512 is column 1.
std::int64_t columnOfSample(std::int64_t sample, std::int64_t hop) { return sample / hop; }

std::optional<std::int32_t> lineInView(std::int64_t column, std::int64_t scrollPosition, std::int32_t viewWidth) {
  const std::int64_t x = column - scrollPosition;
  if (x < 0 || x >= viewWidth) return std::nullopt;
  return static_cast<std::int32_t>(x);
}

std::optional<std::int64_t> followedScrollPosition(std::int64_t column, std::int64_t scrollPosition,
                                                   std::int32_t viewWidth, std::int64_t scrollMaximum) {
  if (viewWidth <= 0 || lineInView(column, scrollPosition, viewWidth)) return std::nullopt;
  // A negative scrollMaximum is treated as 0, and a column beyond the maximum leaves the view at
  // the end of its range.
  const std::int64_t position = std::clamp<std::int64_t>(column, 0, std::max<std::int64_t>(scrollMaximum, 0));
  if (position == scrollPosition) return std::nullopt;
  return position;
}

}  // namespace spectrum
