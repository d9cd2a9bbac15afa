#include "gui/name_only_icon_provider.h"

#include <QFileInfo>

namespace titrex {

QIcon NameOnlyIconProvider::icon(const QFileInfo& info) const {
    if (info.isRoot()) return QFileIconProvider::icon(Drive);
    if (info.isDir()) return QFileIconProvider::icon(Folder);
    const QMimeType type = m_types.mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension);
    const QIcon file = QFileIconProvider::icon(File);
    return type.isDefault() ? file : QIcon::fromTheme(type.iconName(), QIcon::fromTheme(type.genericIconName(), file));
}

QString NameOnlyIconProvider::type(const QFileInfo& info) const {
    if (info.isRoot() || info.isDir() || !info.isFile()) return QFileIconProvider::type(info);
    const QMimeType type = m_types.mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension);
    return type.comment().isEmpty() ? type.name() : type.comment();
}

}  // namespace titrex
