/*
 * Draws one terminal status line in place using carriage returns, keeping the longest width drawn
 * so that shorter lines and clear() can blank what was there; nothing is printed when disabled.
 */
#include "render/progress_line.h"

namespace spectrum {

void ProgressLine::phase(const std::string& text) {
  // Resetting the shown percentage makes the next count redraw even if its percentage is the same
  // as before the phase.
  shownPercent_ = -1;
  show(text);
}

void ProgressLine::count(const std::string& text, std::int64_t done, std::int64_t total) {
  if (!enabled_ || total <= 0) return;
  // Integer division truncates: 1 of 3 gives 33%, which fills 33 * 30 / 100 = 9 of the 30 bar
  // cells.
  const int percent = static_cast<int>(done * 100 / total);
  if (percent == shownPercent_) return;
  shownPercent_ = percent;
  constexpr int kBarWidth = 30;
  const int filled = percent * kBarWidth / 100;
  show(text + " [" + std::string(static_cast<std::size_t>(filled), '#') +
       std::string(static_cast<std::size_t>(kBarWidth - filled), ' ') + "] " + std::to_string(percent) + "%");
}

void ProgressLine::clear() {
  if (!enabled_ || shownLength_ == 0) return;
  // Spaces over the whole shown width, then a carriage return, leave the cursor at the left edge
  // of a blank line.
  std::fprintf(out_, "\r%*s\r", static_cast<int>(shownLength_), "");
  std::fflush(out_);
  shownLength_ = 0;
}

void ProgressLine::show(const std::string& line) {
  if (!enabled_) return;
  // Pad over the rest of a longer earlier line.
  const int padding = shownLength_ > line.size() ? static_cast<int>(shownLength_ - line.size()) : 0;
  // After a 40-character line, a 25-character one is followed by 15 spaces.
  std::fprintf(out_, "\r%s%*s", line.c_str(), padding, "");
  std::fflush(out_);
  // The recorded width never shrinks, so clear() always covers the widest line shown since the
  // last clear.
  shownLength_ = line.size() + static_cast<std::size_t>(padding);
}

}  // namespace spectrum
