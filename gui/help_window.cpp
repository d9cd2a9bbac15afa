/*
 * Shows the guide in a text browser with Back and Contents buttons. The constructor looks the
 * folder up once and loads no page; showContents loads the first page, or a notice when the folder
 * is empty, and brings the window up.
 */
#include "gui/help_window.h"

#include <QDir>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTextBrowser>
#include <QToolBar>
#include <QVBoxLayout>

#include "gui/help_folder.h"
#include "gui/program_icon.h"

namespace titrex {

// With no parent, no Qt parent deletes this window: whoever creates it must.
HelpWindow::HelpWindow() : QWidget(nullptr, Qt::Window) {
    setObjectName(QStringLiteral("helpWindow"));
    setWindowTitle(QStringLiteral("Titrex Help"));
    setWindowIcon(programIcon());
    m_browser = new QTextBrowser(this);
    m_browser->setOpenExternalLinks(true);
    m_folder = helpFolder();
    if (!m_folder.isEmpty()) m_browser->setSearchPaths({m_folder});

    auto* back = new QPushButton(QStringLiteral("&Back"), this);
    auto* contents = new QPushButton(QStringLiteral("&Contents"), this);
    connect(back, &QPushButton::clicked, m_browser, &QTextBrowser::backward);
    connect(m_browser, &QTextBrowser::backwardAvailable, back, &QPushButton::setEnabled);
    connect(contents, &QPushButton::clicked, this, &HelpWindow::showContents);
    // Nothing has been visited yet, and backwardAvailable reports only later changes, so the
    // starting state is set here.
    back->setEnabled(false);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(back);
    buttons->addWidget(contents);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(m_browser);
    resize(760, 640);
}

void HelpWindow::showContents() {
    if (!m_folder.isEmpty())
        m_browser->setSource(QUrl::fromLocalFile(QDir(m_folder).filePath(QStringLiteral("index.html"))));
    else
        m_browser->setHtml(
            QStringLiteral("<h1>Titrex Help</h1><p>The user guide is not installed: no folder "
                           "share/titrex/help was found beside the program.</p>"));
    // show() does nothing for a window already open behind others, so it is also raised and
    // activated.
    show();
    raise();
    activateWindow();
}

}  // namespace titrex
