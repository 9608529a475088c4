#pragma once

#include <QStringList>
#include <optional>
#include <string>

class QCommandLineParser;

namespace spectrum {

// The viewer's command line: spectrum-viewer [options] [FILE], with --help and --version. Its
// texts are English, as those of spectrum-render.
void describeCommandLine(QCommandLineParser& parser);

// Whether the arguments ask for the help or the version, which are printed without a window (and
// so without a display).
bool asksForTextOnly(const QStringList& arguments);

// The file to open at the start, made absolute: the first one named (later ones are ignored, as
// a drop of several files loads the first); nothing when none is.
std::optional<std::string> fileToOpen(const QCommandLineParser& parser);

}  // namespace spectrum
