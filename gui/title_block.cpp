/*
 * Fills a window with the program's name, version, notices and credits, as labels on a raised
 * panel and a sunken one inside it. buildTitleWindow() serves the splash and the other title
 * window alike, and its `which` argument decides which parts appear and where they stand.
 * Positions are given in twips from the parent's corner; place() and bevelledPanel() turn them
 * into pixels. Each widget is created with a parent, which deletes it, so nothing here has to be
 * freed.
 */
#include "gui/title_block.h"

#include <QFrame>
#include <QLabel>
#include <QPalette>

#include "gui/program_icon.h"
#include "gui/program_version.h"
#include "gui/qt_text.h"
#include "gui/twips.h"

namespace titrex {

const char* const kDisclaimerText =
    "Disclaimer: in view of the potential variability in the quality of data entered into this program, the results "
    "generated should not be used as a basis for clinical decisions, patient care and/or publication.  The user of "
    "the Titrex for Windows software acknowledges and agrees that this software is designed merely to assist the "
    "user in the performance of his or her professional activities and is not intended to replace the professional "
    "skill and judgement of the user.  Accordingly, the user accepts all professional responsibility arising out of "
    "the use of the software.  This package is for research purposes only.";

// buildTitleWindow() puts this on the splash only, below the disclaimer.
const char* const kLegalNoticeText =
    "Warning: this computer program is protected by copyright law and international treaties.  Unauthorized "
    "reproduction or distribution of this program, or of any portion of it, may result in severe civil and criminal "
    "penalties, and will be prosecuted to the maximum extent possible under the law.";

namespace {

const char* const kMakerLine = "Titrex Software";
const char* const kCreditLine = "Statistical routines by the Titrex Software team.";

// Text is bold unless told otherwise: {"Times New Roman", 12} is bold, and a plain label has to
// give false as its third value.
struct LabelFont {
    const char* family;
    double points;
    bool bold = true;
    bool italic = false;
    bool underline = false;
};

// Makes a label on the parent and returns it, so that the caller can add an object name. The font
// is set before the size is measured, because sizeHint() depends on it.
QLabel* place(QWidget* parent, const QString& text, const LabelFont& look, int left, int top, int width, int height,
              Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop, bool wrap = false) {
    auto* label = new QLabel(text, parent);
    QFont font(QString::fromLatin1(look.family));
    font.setPointSizeF(look.points);
    font.setBold(look.bold);
    font.setItalic(look.italic);
    font.setUnderline(look.underline);
    label->setFont(font);
    label->setAlignment(alignment);
    label->setWordWrap(wrap);
    QRect box(twipsToPixels(left), twipsToPixels(top), twipsToPixels(width), twipsToPixels(height));
    // A substitute for a designed font may be wider: a one-line text gets
    // the room it needs rather than losing its end.
    const int needed = label->sizeHint().width();
    // Wrapped text keeps its box, as it can take more lines instead of more width.
    if (!wrap && needed > box.width()) {
        const int extra = needed - box.width();
        // Keeps centred text on the same middle: a box 100 pixels wide with text needing 120 moves
        // 10 to the left and becomes 120 wide. Left-aligned text grows to the right only.
        if (alignment & Qt::AlignHCenter) box.moveLeft(box.left() - extra / 2);
        box.setWidth(needed);
    }
    label->setGeometry(box);
    return label;
}

QFrame* bevelledPanel(QWidget* parent, int left, int top, int width, int height, QFrame::Shadow shadow) {
    auto* panel = new QFrame(parent);
    panel->setFrameStyle(QFrame::Panel | shadow);
    panel->setLineWidth(2);
    panel->setGeometry(twipsToPixels(left), twipsToPixels(top), twipsToPixels(width), twipsToPixels(height));
    return panel;
}

}  // namespace

void buildTitleWindow(QWidget* window, TitleWindow which) {
    const bool splash = which == TitleWindow::Splash;
    // Fixed colours that the panels and labels inherit, so the black text keeps its grey ground
    // under a dark desktop theme as well.
    QPalette palette = window->palette();
    palette.setColor(QPalette::Window, QColor(192, 192, 192));
    palette.setColor(QPalette::WindowText, Qt::black);
    window->setPalette(palette);
    window->setAutoFillBackground(true);

    // Starts at the window's corner, so positions on this panel are also positions in the window.
    QFrame* title = bevelledPanel(window, 0, 0, 5535, 5085, QFrame::Raised);
    title->setObjectName(QStringLiteral("TitlePanel"));

    auto* image = new QLabel(title);
    image->setObjectName(QStringLiteral("imgTitle"));
    // 480 twips are a third of an inch, which is 32 pixels at 96 to the inch.
    const int imageSize = twipsToPixels(480);
    image->setPixmap(programIcon().pixmap(imageSize, imageSize));
    image->setGeometry(twipsToPixels(splash ? 630 : 600), twipsToPixels(495), imageSize, imageSize);

    const Qt::Alignment centred = Qt::AlignCenter;
    // This box ends at 1380 + 2835 = 4215, past the start of the next label at 4140. Later
    // siblings lie on top in Qt, so the order of creation decides which one is in front.
    place(title, QStringLiteral("Titrex"), {"Times New Roman", 48, true, false, true}, 1380, 135, 2835, 1095, centred)
        ->setObjectName(QStringLiteral("panTitle0"));
    place(title, QStringLiteral("TM"), {"Times New Roman", 9.75}, 4140, 330, 300, 330, centred);
    place(title, QStringLiteral(" for"), {"Times New Roman", 9.75, true, true}, 4605, 615, 285, 240);
    place(title, QStringLiteral("Windows"), {"Times New Roman", 9.75, true, true}, splash ? 4335 : 4320, 840, 765, 240);
    place(title, QStringLiteral("\u2122"), {"Arial", 6.75, false, true}, 5115, 840, 135, 135);
    place(title, QStringLiteral("Limiting Dilution Analysis Software"), {"Times New Roman", 12}, 150, 1260, 5235, 300,
          centred)
        ->setObjectName(QStringLiteral("panTitle1"));
    place(title, QStringLiteral("Version ") + toQt(kProgramVersion), {"MS Sans Serif", 8.25}, 150, 1695, 5235, 195,
          centred)
        ->setObjectName(QStringLiteral("version"));
    // Shares the version's row: it covers 3900 to 5190, inside the wide box in which the version
    // is centred, and so has to be created after it.
    if (!splash)
        place(title, QStringLiteral("Build 2001122011"), {"MS Sans Serif", 8.25, false}, 3900, 1695, 1290, 195)
            ->setObjectName(QStringLiteral("build"));

    // The splash needs a taller panel for the legal notice: it ends at 2040 + 2880 = 4920, the
    // other window's at 2055 + 2325 = 4380.
    QFrame* notice = bevelledPanel(title, 150, splash ? 2040 : 2055, 5235, splash ? 2880 : 2325, QFrame::Sunken);
    notice->setObjectName(QStringLiteral("noticePanel"));
    place(notice, toQt(kDisclaimerText), {"Arial", 6.75, false}, 60, 60, 5115, 1500, Qt::AlignLeft | Qt::AlignTop, true)
        ->setObjectName(QStringLiteral("disclaimer"));
    // Begins at 1545, just under the disclaimer's text; its box ends at 1545 + 795 = 2340, which
    // is why the lines below start at 2400 on the splash.
    if (splash)
        place(notice, toQt(kLegalNoticeText), {"Arial", 6.75, false}, 60, 1545, 5115, 795, Qt::AlignLeft | Qt::AlignTop,
              true)
            ->setObjectName(QStringLiteral("legalNotice"));
    const LabelFont line{"MS Sans Serif", 8.25, false};
    const QString rights =
        QStringLiteral("Copyright \u00A9 ") + toQt(kProgramCopyright) + QStringLiteral(". All rights reserved.");
    // Without the legal notice this line moves up to 1620, right after the disclaimer's box, which
    // ends at 60 + 1500 = 1560. The maker's line follows 225 twips lower in both windows.
    place(notice, rights, line, 60, splash ? 2400 : 1620, 5100, 195, centred)->setObjectName(QStringLiteral("rights"));
    place(notice, toQt(kMakerLine), line, 60, splash ? 2625 : 1845, 5100, 195, centred);
    // Takes the next row, 225 twips below the maker's line at 1845, and ends at 2295, within the
    // panel's height of 2325.
    if (!splash)
        place(notice, toQt(kCreditLine), line, 60, 2070, 5100, 225, centred)->setObjectName(QStringLiteral("credit"));
}

}  // namespace titrex
