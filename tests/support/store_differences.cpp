/*
 * Names, in a fixed order, each SignalStore member whose values compare unequal by that member's
 * operator==, so a failure shows which members a load or build touched.
 */
#include "support/store_differences.h"

namespace spectrum::testing_support {

std::string storeDifferences(const SignalStore& actual, const SignalStore& expected) {
  std::string names;
  // Joins the names with ", ": if samples and fftSize differ the result is "samples, fftSize", and
  // equal stores give "".
  const auto compare = [&](bool same, const char* name) {
    if (same) return;
    if (!names.empty()) names += ", ";
    names += name;
  };
  compare(actual.samples == expected.samples, "samples");
  compare(actual.sampleCount == expected.sampleCount, "sampleCount");
  compare(actual.sampleRate == expected.sampleRate, "sampleRate");
  compare(actual.fftData == expected.fftData, "fftData");
  compare(actual.fftSize == expected.fftSize, "fftSize");
  compare(actual.shiftDivisor == expected.shiftDivisor, "shiftDivisor");
  compare(actual.columnCount == expected.columnCount, "columnCount");
  compare(actual.signalGeneration == expected.signalGeneration, "signalGeneration");
  compare(actual.viewImage == expected.viewImage, "viewImage");
  return names;
}

}  // namespace spectrum::testing_support
