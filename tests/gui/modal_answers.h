#pragma once

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <vector>

namespace titrex {

// Acts on the next modal box or dialog of that kind as soon as it is open,
// as a user would; the box runs its own event loop meanwhile.
template <class Modal>
void whenModalOpens(std::function<void(Modal*)> act) {
    auto* timer = new QTimer(qApp);
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        auto* modal = qobject_cast<Modal*>(QApplication::activeModalWidget());
        if (modal == nullptr || !modal->isVisible()) return;
        timer->stop();
        timer->deleteLater();
        act(modal);
    });
    timer->start();
}

// Presses a button of the next message box, and keeps its text and title.
struct MessageSeen {
    QString text, title;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
};

inline void pressInNextMessageBox(QMessageBox::StandardButton button, MessageSeen* seen = nullptr) {
    whenModalOpens<QMessageBox>([button, seen](QMessageBox* box) {
        if (seen != nullptr) {
            seen->text = box->text();
            seen->title = box->windowTitle();
            seen->defaultButton = box->defaultButton() != nullptr ? box->standardButton(box->defaultButton())
                                                                  : QMessageBox::NoButton;
        }
        if (QAbstractButton* b = box->button(button)) b->click();
    });
}

// Presses one button in each of the next message boxes, in turn.
inline void pressInMessageBoxes(std::vector<QMessageBox::StandardButton> buttons, std::vector<MessageSeen>* seen) {
    if (buttons.empty()) return;
    const QMessageBox::StandardButton first = buttons.front();
    buttons.erase(buttons.begin());
    whenModalOpens<QMessageBox>([first, buttons, seen](QMessageBox* box) {
        MessageSeen& slot = seen->emplace_back();
        slot.text = box->text();
        slot.title = box->windowTitle();
        slot.defaultButton = box->defaultButton() != nullptr ? box->standardButton(box->defaultButton())
                                                             : QMessageBox::NoButton;
        if (QAbstractButton* b = box->button(first)) b->click();
        pressInMessageBoxes(buttons, seen);
    });
}

// Chooses a file in the next file dialog, or cancels it for an empty path.
inline void chooseInNextFileDialog(const QString& path) {
    whenModalOpens<QFileDialog>([path](QFileDialog* dialog) {
        if (path.isEmpty()) {
            dialog->reject();
            return;
        }
        dialog->selectFile(path);
        QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
    });
}

}  // namespace titrex
