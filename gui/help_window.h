#pragma once

#include <QWidget>

class QTextBrowser;

namespace titrex {

// The program's own guide, installed beside it, in a window beside the main one.
class HelpWindow : public QWidget {
    Q_OBJECT

public:
    HelpWindow();
    void showContents();
    QTextBrowser* browser() const { return m_browser; }

private:
    QTextBrowser* m_browser;
    QString m_folder;  // the guide's pages; "" when there are none
};

}  // namespace titrex
