#pragma once
// `kvr catalogue check|list|add-place`: the teacher's side of the catalogues.
#include <QStringList>

namespace kvr {

// The words after "catalogue"; the result is the exit status.
int runCatalogueCommand(const QStringList& args);

}  // namespace kvr
