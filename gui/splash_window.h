#pragma once

#include <QWidget>

namespace titrex {

// The window shown while the program starts: no caption, above every other
// window, the hourglass over it.
class SplashWindow : public QWidget {
    Q_OBJECT

public:
    SplashWindow();
};

}  // namespace titrex
