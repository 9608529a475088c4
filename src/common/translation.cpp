/*
 * Keeps the installed translator in one atomic function pointer; translate loads it once per call
 * and returns the source text unchanged when none is set.
 */
#include "common/translation.h"

#include <atomic>

namespace spectrum {

namespace {

std::atomic<Translator> gTranslator{nullptr};

}  // namespace

void setTranslator(Translator translator) { gTranslator.store(translator); }

std::string translate(const char* context, const char* sourceText) {
  const Translator translator = gTranslator.load();
  return translator != nullptr ? translator(context, sourceText) : std::string(sourceText);
}

}  // namespace spectrum
