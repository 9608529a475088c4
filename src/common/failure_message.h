#pragma once

#include <exception>
#include <string>

namespace spectrum {

// The message a front end shows for an exception caught at its boundary: "Out of memory" for a
// refused allocation (std::bad_alloc), else the exception's own message.
std::string messageOfFailure(const std::exception& error);

}  // namespace spectrum
