#pragma once

#include <QString>

namespace titrex {

// The folder of the user guide, or "" when there is none. An installed
// program finds it where the installation put it, at the data folder's
// place relative to the program's own folder, so that a staged or moved
// installation finds its own copy; a program in a build folder (or a test
// one or two folders below it) finds the source tree's guide through the
// link docs/help that the build makes, as in the source tree.
QString helpFolder();

// The same for a program in `programFolder`.
QString helpFolderFrom(const QString& programFolder);

}  // namespace titrex
