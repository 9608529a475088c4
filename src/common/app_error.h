#pragma once

#include <stdexcept>
#include <string>

namespace spectrum {

// A failure whose message is written for the user. It travels from the core to the one
// catch at the window's event-handler boundary, which shows it in the error box unchanged.
class AppError : public std::runtime_error {
 public:
  explicit AppError(const std::string& message) : std::runtime_error(message) {}
};

// The integer-conversion failure: "'<text>' is not a valid integer value".
AppError conversionError(const std::string& text);

}  // namespace spectrum
