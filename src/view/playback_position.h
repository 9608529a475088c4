#pragma once

#include <cstdint>
#include <optional>

namespace spectrum {

// The samples a playback covers: firstSample up to, not including, endSample.
struct PlaySpan {
  std::int64_t firstSample = 0;
  std::int64_t endSample = 0;
  bool empty() const { return endSample <= firstSample; }
  bool operator==(const PlaySpan&) const = default;
};

// What listening to the view plays: from the frame of startColumn to the end of the last column
// the view shows (column c standing for the hop samples from c * hop; the last column for all
// samples to the end of the signal). The view shows shownCount columns from firstShown, of
// frameCount. startColumn is the view's left edge, or the marker's column, which may lie left of
// the view too. Empty when startColumn lies right of the view's last column or outside the
// spectrogram, or there is nothing to play.
PlaySpan visiblePlaySpan(std::int64_t startColumn, std::int64_t firstShown, std::int64_t shownCount, std::int64_t hop,
                         std::int64_t frameCount, std::int64_t sampleCount);

// The sample heard after playedMicroseconds of a non-empty span at rate Hz (> 0), from its first
// sample on and never past its last one.
std::int64_t sampleAtTime(const PlaySpan& span, std::int64_t playedMicroseconds, std::int32_t rate);

// The spectrogram column whose frame starts at or last before the sample: sample div hop.
std::int64_t columnOfSample(std::int64_t sample, std::int64_t hop);

// Where the line for a column stands in the view at 1:1 (view x = column - scrollPosition), or
// nothing when the column is not on screen.
std::optional<std::int32_t> lineInView(std::int64_t column, std::int64_t scrollPosition, std::int32_t viewWidth);

// The view follows what is heard: when the column has left the screen, the scroll position that
// puts it at the left edge (as far as the scroll range goes); nothing while it is on screen, when
// there is no view, or when scrolling would not change the position.
std::optional<std::int64_t> followedScrollPosition(std::int64_t column, std::int64_t scrollPosition,
                                                   std::int32_t viewWidth, std::int64_t scrollMaximum);

}  // namespace spectrum
