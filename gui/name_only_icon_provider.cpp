/*
 * Answers Qt's questions about a file's icon and type name: roots and folders go to the base
 * class, other names to the MIME database by extension, with plain fallbacks for an unknown name.
 */
#include "gui/name_only_icon_provider.h"

#include <QFileInfo>

namespace titrex {

QIcon NameOnlyIconProvider::icon(const QFileInfo& info) const {
    // A root is a directory too, so it has to be tested first to get the drive icon.
    if (info.isRoot()) return QFileIconProvider::icon(Drive);
    if (info.isDir()) return QFileIconProvider::icon(Folder);
    const QMimeType type = m_types.mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension);
    const QIcon file = QFileIconProvider::icon(File);
    // The theme is asked for the type's own icon, then its generic one, then the plain file icon.
    return type.isDefault() ? file : QIcon::fromTheme(type.iconName(), QIcon::fromTheme(type.genericIconName(), file));
}

QString NameOnlyIconProvider::type(const QFileInfo& info) const {
    if (info.isRoot() || info.isDir() || !info.isFile()) return QFileIconProvider::type(info);
    const QMimeType type = m_types.mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension);
    if (!type.isDefault()) return type.comment().isEmpty() ? type.name() : type.comment();
    // A name the type database does not know, the program's own among them.
    const QString suffix = info.suffix().toLower();
    if (suffix == QLatin1String("txa")) return QStringLiteral("Titrex Analysis File");
    if (suffix == QLatin1String("txc")) return QStringLiteral("Titrex Comparison File");
    return suffix.isEmpty() ? QStringLiteral("File") : suffix.toUpper() + QStringLiteral(" File");
}

}  // namespace titrex
