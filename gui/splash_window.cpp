/*
 * Sets up the frameless start-up window at a fixed size with the shared title content, centred on
 * the primary screen.
 */
#include "gui/splash_window.h"

#include <QGuiApplication>
#include <QScreen>

#include "gui/title_block.h"
#include "gui/twips.h"

namespace titrex {

SplashWindow::SplashWindow() : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("TitleForm"));
    setFixedSize(twipsToPixels(5535), twipsToPixels(5070));
    buildTitleWindow(this, TitleWindow::Splash);
    setCursor(Qt::WaitCursor);
    // Needs the size set above, as rect() supplies the half width and height.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) move(screen->geometry().center() - rect().center());
}

}  // namespace titrex
