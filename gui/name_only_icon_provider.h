#pragma once

#include <QFileIconProvider>
#include <QMimeDatabase>

namespace titrex {

// The file dialogs' icons and type names, judged by a file's name alone.
// Qt's own provider reads a file whose name says little to guess its type,
// which hangs on a file that never ends (/proc/kmsg) and reads whatever the
// dialog lists; this one never opens a file.
class NameOnlyIconProvider : public QFileIconProvider {
public:
    QIcon icon(IconType type) const override { return QFileIconProvider::icon(type); }
    QIcon icon(const QFileInfo& info) const override;
    QString type(const QFileInfo& info) const override;

private:
    QMimeDatabase m_types;
};

}  // namespace titrex
