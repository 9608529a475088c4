/*
 * Describes the viewer's command line to QCommandLineParser and takes the start-up file from it.
 * It also pre-scans the raw arguments, which can run before any parser or window exists.
 */
#include "display/viewer_command_line.h"

#include <QCommandLineParser>
#include <QFile>
#include <QFileInfo>

namespace spectrum {

void describeCommandLine(QCommandLineParser& parser) {
  parser.setApplicationDescription(
      QStringLiteral("Shows the spectrogram of a recording: a mono 16-bit WAV file, a headerless file of 16-bit "
                     "samples (.dat, whose sampling rate it asks for), or any other recording libsndfile reads."));
  parser.addHelpOption();
  parser.addVersionOption();
  parser.addPositionalArgument(
      QStringLiteral("FILE"),
      QStringLiteral("The recording to open at the start, read by its name's extension as a file dropped on the "
                     "window is; a name of no known extension is read as a recording of any format."),
      QStringLiteral("[FILE]"));
}

bool asksForTextOnly(const QStringList& arguments) {
  // Index 0 is the program's name and is skipped.
  for (qsizetype i = 1; i < arguments.size(); ++i) {
    const QString& argument = arguments[i];
    // After -- every argument is positional, so a -h there does not ask for help.
    if (argument == QStringLiteral("--")) return false;
    if (argument == QStringLiteral("-h") || argument == QStringLiteral("--help") ||
        argument == QStringLiteral("--help-all") || argument == QStringLiteral("-v") ||
        argument == QStringLiteral("--version")) {
      return true;
    }
  }
  return false;
}

std::optional<std::string> fileToOpen(const QCommandLineParser& parser) {
  const QStringList files = parser.positionalArguments();
  // An empty first argument counts as none.
  if (files.isEmpty() || files.first().isEmpty()) return std::nullopt;
  // Made absolute against the current directory, then turned into the local 8-bit file-name bytes.
  return QFile::encodeName(QFileInfo(files.first()).absoluteFilePath()).toStdString();
}

}  // namespace spectrum
