#pragma once

#include <string>

#include "signal/signal_store.h"

namespace spectrum::testing_support {

// The members in which two stores differ, named and separated by ", "; "" when they are the same.
// Every test that a failed load or build left the store alone compares through this.
std::string storeDifferences(const SignalStore& actual, const SignalStore& expected);

}  // namespace spectrum::testing_support
