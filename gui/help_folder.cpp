/*
 * Checks a fixed list of folders relative to the program's own and returns the first that holds an
 * index.html.
 */
#include "gui/help_folder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace titrex {

namespace {

bool holdsTheGuide(const QString& folder) {
    return QFileInfo(QDir(folder).filePath(QStringLiteral("index.html"))).isFile();
}

}  // namespace

QString helpFolderFrom(const QString& programFolder) {
    const QDir program(programFolder);
    QStringList candidates{program.filePath(QStringLiteral(TITREX_HELP_FROM_PROGRAM))};
    // Tried after the installed place: for /b/gui/test these are /b/gui/test/docs/help,
    // /b/gui/docs/help and /b/docs/help.
    for (const char* up : {".", "..", "../.."})
        candidates << program.filePath(QString::fromLatin1(up) + QStringLiteral("/docs/help"));
    for (const QString& candidate : candidates)
        if (holdsTheGuide(candidate)) return QDir::cleanPath(candidate);
    return {};
}

QString helpFolder() { return helpFolderFrom(QCoreApplication::applicationDirPath()); }

}  // namespace titrex
