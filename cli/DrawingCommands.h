#pragma once
// The headless commands that draw: `kvr report` and the PDFs of `kvr check --reports`. They
// need QtGui; the commands that draw nothing are linked without them (cli/Cli.h).
#include <QLocale>
#include <QString>
#include <functional>

#include "page/PageRender.h"

namespace kvr {

// Installs them into runCli.
void installDrawingCommands();

// Prints one report page on the print queue `queue` as a job named `title`. False, with the
// one-line reason in *note, when nothing was sent; true with an empty note or a warning.
// The program installs the desktop layer's printing here, the one the viewer's "Печать" uses;
// the headless layer itself has no printer.
using QueuePrinter =
    std::function<bool(const QString& queue, const PageDrawing& draw, const QString& title,
                       const QLocale& locale, QString* note)>;
void setQueuePrinter(QueuePrinter printer);

}  // namespace kvr
