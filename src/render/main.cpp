/*
 * Entry point of the renderer: parses the arguments without the program name, prints help, a usage
 * error or an error and exits with the matching status, or hands the parsed options to runRender,
 * whose result becomes the exit status.
 */
#include <clocale>
#include <cstdio>
#include <string>
#include <vector>

#include "common/memory_reuse.h"
#include "render/render_options.h"
#include "render/render_run.h"

int main(int argc, char** argv) {
  // Called before any other allocation of the run.
  spectrum::keepFreedMemoryForReuse();
  // The report's decimal separator follows the user's regional settings, as in the viewer.
  std::setlocale(LC_NUMERIC, "");

  const std::vector<std::string> arguments(argv + 1, argv + argc);
  const spectrum::ParseResult parsed = spectrum::parseRenderOptions(arguments);
  switch (parsed.status) {
    case spectrum::ParseStatus::kHelp:
      std::fputs(spectrum::usageText().c_str(), stdout);
      return spectrum::kExitSuccess;
    // Usage errors alone get the --help hint, and exit with the usage status instead of the
    // failure status.
    case spectrum::ParseStatus::kUsageError:
      std::fprintf(stderr, "spectrum-render: %s\nTry 'spectrum-render --help' for more information.\n",
                   parsed.message.c_str());
      return spectrum::kExitUsage;
    case spectrum::ParseStatus::kError:
      std::fprintf(stderr, "spectrum-render: %s\n", parsed.message.c_str());
      return spectrum::kExitFailure;
    case spectrum::ParseStatus::kRun:
      break;
  }
  // Only kRun reaches here.
  return spectrum::runRender(parsed.options);
}
