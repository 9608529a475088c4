#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

#include "common/translation.h"

namespace spectrum {

// The transform sizes there is to choose from, in the order the window lists them. The builder
// accepts no other, the command line offers the same.
inline constexpr std::array<std::int32_t, 7> kFftSizes = {64, 128, 256, 512, 1024, 2048, 4096};

constexpr bool isChoosableFftSize(std::int32_t n) {
  return std::find(kFftSizes.begin(), kFftSizes.end(), n) != kFftSizes.end();
}

// The shift items as the window lists them (UTF-8): item k starts frames fftSize / 2^k samples
// apart, its divisor being shiftDivisorForIndex(k).
inline constexpr std::array<const char*, 7> kShiftItems = {
    SPECTRUM_TRANSLATABLE("AnalysisChoices", "Размер"),    SPECTRUM_TRANSLATABLE("AnalysisChoices", "Размер/2"),
    SPECTRUM_TRANSLATABLE("AnalysisChoices", "Размер/4"),  SPECTRUM_TRANSLATABLE("AnalysisChoices", "Размер/8"),
    SPECTRUM_TRANSLATABLE("AnalysisChoices", "Размер/16"), SPECTRUM_TRANSLATABLE("AnalysisChoices", "Размер/32"),
    SPECTRUM_TRANSLATABLE("AnalysisChoices", "Размер/64")};
inline constexpr std::int32_t kLastShiftIndex = static_cast<std::int32_t>(kShiftItems.size()) - 1;

}  // namespace spectrum
