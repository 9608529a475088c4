#pragma once

#include <string>

namespace spectrum {

// The core's own texts are written in Russian. Each reaches the user through
// translate(context, text), the context naming the part of the program the text belongs to; the
// translation tools collect these calls from the sources. A front end that speaks another language
// installs its translator; without one (the command-line tool, the tests) every text stays as
// written. A text built around numbers or names is translated fragment by fragment.
using Translator = std::string (*)(const char* context, const char* sourceText);

// From now on translate() asks translator; nullptr leaves the texts as written. Safe while other
// threads translate: each call sees one translator or the other.
void setTranslator(Translator translator);

// sourceText (UTF-8, as written in the source) in the user's language.
std::string translate(const char* context, const char* sourceText);

}  // namespace spectrum

// Marks a text kept in a constant so that the translation tools collect it under context; the
// constant keeps the text as written, and its user translates it with the same context.
#define SPECTRUM_TRANSLATABLE(context, sourceText) sourceText
