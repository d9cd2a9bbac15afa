#pragma once

#include <QDialog>

namespace titrex {

// The About window: the title block, the build and credit lines and OK.
class AboutDialog : public QDialog {
    Q_OBJECT

public:
    explicit AboutDialog(QWidget* parent);
};

}  // namespace titrex
