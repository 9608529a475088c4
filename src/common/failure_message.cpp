/*
 * Picks the text shown for a caught exception, giving an allocation failure a fixed message.
 */
#include "common/failure_message.h"

#include <new>

namespace spectrum {

std::string messageOfFailure(const std::exception& error) {
  if (dynamic_cast<const std::bad_alloc*>(&error) != nullptr) return "Out of memory";
  return error.what();
}

}  // namespace spectrum
