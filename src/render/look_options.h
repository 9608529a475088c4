#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "export/image_writers.h"
#include "view/view_choices.h"

namespace spectrum {

// --gain, --scale, --floor, --palette, --band and --freq-scale: the «Вид» choices on the command line.
bool isLookOption(std::string_view name);

// Sets the option's choice from its value, or says what is wrong with the value.
std::optional<std::string> parseLookOption(std::string_view name, const std::string& value, ViewChoices& look);

// What is wrong with the choices together, for an output of the given format: a gain on the
// decibel scale, a floor on the linear one, a colour map in a PGM file.
std::optional<std::string> lookConflict(const ViewChoices& look, ImageFormat format);

}  // namespace spectrum
