#pragma once

#include <cstdint>
#include <functional>

namespace spectrum {

// Reports how far a rebuild has come: done of total image columns painted. Called on the thread
// that asked for the build, between pieces of work, never concurrently; it must not throw.
using BuildProgress = std::function<void(std::int64_t done, std::int64_t total)>;

}  // namespace spectrum
