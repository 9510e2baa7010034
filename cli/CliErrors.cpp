/*
 * Builds a command's ending in layers: usageError adds the help pointer, failure supplies the exit
 * status, and errorLine writes the single line.
 */
#include "cli/CliErrors.h"

#include "base/Text.h"
#include "cli/CliTexts.h"
#include "cli/Terminal.h"
#include "format/FilePaths.h"

namespace kvr {

using namespace clitext;

void errorLine(const QString& text) {
    terminal::write(terminal::Stream::Err, QStringLiteral("kvr: %1\n").arg(oneLine(text)));
}

int failure(const QString& text) {
    errorLine(text);
    return ExitFailure;
}

int usageError(const QString& text) {
    return failure(text + u(SeeHelpText));
}

}  // namespace kvr
