#include "view/playback_position.h"

#include <algorithm>

namespace spectrum {

PlaySpan visiblePlaySpan(std::int32_t startColumn, std::int32_t scrollPosition, std::int32_t viewWidth,
                         std::int32_t hop, std::int32_t columnCount, std::int32_t sampleCount) {
  if (hop <= 0 || viewWidth <= 0) return {};
  // 64-bit: position + width may pass the 32-bit range before it is limited to the column count.
  const std::int64_t lastColumn =
      std::min<std::int64_t>(std::int64_t{scrollPosition} + viewWidth, columnCount) - 1;
  if (startColumn < 0 || startColumn > lastColumn) return {};
  const std::int64_t first = std::int64_t{startColumn} * hop;
  const std::int64_t end = std::min<std::int64_t>((lastColumn + 1) * hop, sampleCount);
  return first < end ? PlaySpan{first, end} : PlaySpan{};
}

std::int64_t sampleAtTime(const PlaySpan& span, std::int64_t playedMicroseconds, std::int32_t rate) {
  constexpr std::int64_t kMicroseconds = 1'000'000;
  const std::int64_t elapsed = std::max<std::int64_t>(playedMicroseconds, 0);
  const std::int64_t seconds = elapsed / kMicroseconds;
  // Whole seconds first and only as far as the span lasts, so that no product leaves 64 bits.
  if (seconds > (span.endSample - span.firstSample) / rate) return span.endSample - 1;
  const std::int64_t played = seconds * rate + elapsed % kMicroseconds * rate / kMicroseconds;
  return std::min(span.firstSample + played, span.endSample - 1);
}

std::int32_t columnOfSample(std::int64_t sample, std::int32_t hop) { return static_cast<std::int32_t>(sample / hop); }

std::optional<std::int32_t> lineInView(std::int32_t column, std::int32_t scrollPosition, std::int32_t viewWidth) {
  const std::int64_t x = std::int64_t{column} - scrollPosition;
  if (x < 0 || x >= viewWidth) return std::nullopt;
  return static_cast<std::int32_t>(x);
}

std::optional<std::int32_t> followedScrollPosition(std::int32_t column, std::int32_t scrollPosition,
                                                   std::int32_t viewWidth, std::int32_t scrollMaximum) {
  if (viewWidth <= 0 || lineInView(column, scrollPosition, viewWidth)) return std::nullopt;
  const std::int32_t position = std::clamp(column, 0, std::max(scrollMaximum, 0));
  if (position == scrollPosition) return std::nullopt;
  return position;
}

}  // namespace spectrum
