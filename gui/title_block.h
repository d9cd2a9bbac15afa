#pragma once

class QWidget;

namespace titrex {

enum class TitleWindow { Splash, About };

// Fills a title window: the bevelled title panel with the program's name,
// version and icon, and the notice panel with the disclaimer, the rights,
// the maker's name and, for each window, its own lines. Positions are the
// windows' designed twips.
void buildTitleWindow(QWidget* window, TitleWindow which);

// The texts of the two windows.
extern const char* const kDisclaimerText;
extern const char* const kLegalNoticeText;

}  // namespace titrex
