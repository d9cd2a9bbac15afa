#include "gui/about_dialog.h"

#include <QPushButton>

#include "gui/title_block.h"
#include "gui/twips.h"

namespace titrex {

AboutDialog::AboutDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("AboutHelp"));
    setWindowTitle(QStringLiteral("Titrex"));
    setModal(true);
    setFixedSize(twipsToPixels(5505), twipsToPixels(5055));
    buildTitleWindow(this, TitleWindow::About);
    auto* ok = new QPushButton(QStringLiteral("&OK"), this);
    ok->setObjectName(QStringLiteral("cmdOK"));
    ok->setGeometry(twipsToPixels(2340), twipsToPixels(4470), twipsToPixels(840), twipsToPixels(405));
    ok->setDefault(true);
    ok->setAutoDefault(true);
    ok->setFocus();
    // Enter presses OK as its default button; Escape closes the window just as OK does.
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

}  // namespace titrex
