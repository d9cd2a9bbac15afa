#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <functional>
#include <memory>
#include <vector>

namespace titrex {

// How long a modal may stay open with nobody to answer it, or after it was
// answered, before the test fails: far beyond any dialog's own work.
constexpr int kModalPatienceMs = 10000;

// A modal the test has answered, until it closes: no other answer takes it
// meanwhile, as a box that is closing may still be the active modal.
inline std::vector<QPointer<QWidget>>& answeredModals() {
    static std::vector<QPointer<QWidget>> modals;
    return modals;
}

inline bool alreadyAnswered(QWidget* modal) {
    auto& modals = answeredModals();
    std::erase_if(modals, [](const QPointer<QWidget>& m) { return m.isNull() || !m->isVisible(); });
    return std::any_of(modals.begin(), modals.end(), [modal](const QPointer<QWidget>& m) { return m == modal; });
}

// Open, shown on the screen and running its own event loop: a modal that
// can take an answer.
inline bool readyForAnswer(QWidget* modal) {
    return modal != nullptr && modal->isVisible() && modal->windowHandle() != nullptr &&
           modal->windowHandle()->isExposed();
}

// The one guard against a test that would wait for ever: a modal left open
// (unanswered, or answered and not closing) fails the running test, naming
// it, and is closed so that the test goes on to its end.
class ModalWatchdog : public QObject {
public:
    static void start() {
        static ModalWatchdog* watchdog = nullptr;
        if (watchdog == nullptr) watchdog = new ModalWatchdog;
    }

private:
    ModalWatchdog() {
        m_timer.setInterval(100);
        connect(&m_timer, &QTimer::timeout, this, &ModalWatchdog::check);
        m_timer.start();
    }
    void check() {
        QWidget* modal = QApplication::activeModalWidget();
        // A test that failed so is wound up: what it opens next is closed
        // at once, so that it reaches its end rather than the next limit.
        const QByteArray test = QTest::currentTestFunction();
        if (modal != nullptr && !m_failedTest.isEmpty() && test == m_failedTest) {
            close(modal);
            return;
        }
        if (modal == nullptr || modal != m_modal) {
            m_modal = modal;
            m_openFor.start();
            return;
        }
        if (m_openFor.elapsed() < kModalPatienceMs) return;
        const QString what = QStringLiteral("a %1 \"%2\" stayed open for %3 s: %4")
                                 .arg(QString::fromLatin1(modal->metaObject()->className()), modal->windowTitle())
                                 .arg(kModalPatienceMs / 1000)
                                 .arg(alreadyAnswered(modal) ? QStringLiteral("it did not take the test's answer")
                                                             : QStringLiteral("the test had no answer for it"));
        if (!test.isEmpty()) QTest::qFail(qPrintable(what), __FILE__, __LINE__);
        m_failedTest = test;
        m_modal = nullptr;
        close(modal);
    }
    static void close(QWidget* modal) {
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->done(QDialog::Rejected);
        else
            modal->close();
    }

    QTimer m_timer;
    QPointer<QWidget> m_modal;
    QElapsedTimer m_openFor;
    QByteArray m_failedTest;
};

// Acts on the next modal box or dialog of that kind once it is ready, as a
// user would; the box runs its own event loop meanwhile. The answer stays
// armed until such a modal comes (dropLeftoverAnswers ends it with the
// test), and the modal it acts on is answered once.
template <class Modal>
void whenModalOpens(std::function<void(Modal*)> act) {
    ModalWatchdog::start();
    auto* timer = new QTimer(qApp);
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        auto* modal = qobject_cast<Modal*>(QApplication::activeModalWidget());
        if (!readyForAnswer(modal) || alreadyAnswered(modal)) return;
        timer->stop();
        timer->deleteLater();
        answeredModals().emplace_back(modal);
        act(modal);
    });
    timer->start();
}

// Presses a button of the next message box, and keeps its text and title.
struct MessageSeen {
    QString text, title;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
};

inline MessageSeen seenIn(QMessageBox* box) {
    MessageSeen seen;
    seen.text = box->text();
    seen.title = box->windowTitle();
    seen.defaultButton = box->defaultButton() != nullptr ? box->standardButton(box->defaultButton())
                                                         : QMessageBox::NoButton;
    return seen;
}

inline void pressInNextMessageBox(QMessageBox::StandardButton button, MessageSeen* seen = nullptr) {
    whenModalOpens<QMessageBox>([button, seen](QMessageBox* box) {
        if (seen != nullptr) *seen = seenIn(box);
        if (QAbstractButton* b = box->button(button)) b->click();
    });
}

// Presses one button in each of the next message boxes, in turn.
inline void pressInMessageBoxes(std::vector<QMessageBox::StandardButton> buttons, std::vector<MessageSeen>* seen) {
    if (buttons.empty()) return;
    const QMessageBox::StandardButton first = buttons.front();
    buttons.erase(buttons.begin());
    whenModalOpens<QMessageBox>([first, buttons, seen](QMessageBox* box) {
        seen->push_back(seenIn(box));
        if (QAbstractButton* b = box->button(first)) b->click();
        pressInMessageBoxes(buttons, seen);
    });
}

// Chooses a file in a real file dialog as a user does, typing its full
// path into the file name field (selectFile leaves the field alone once it
// has the focus), and again while the dialog stays open and on top. Once
// the dialog has finished it is not answered again, even if shown anew.
inline void answerFileDialog(QPointer<QFileDialog> dialog, const QString& path,
                             std::shared_ptr<bool> finished = nullptr) {
    if (finished == nullptr) {
        finished = std::make_shared<bool>(false);
        QObject::connect(dialog, &QDialog::finished, dialog, [finished] { *finished = true; });
    }
    if (dialog.isNull() || *finished || !dialog->isVisible()) return;
    // Under a box of its own (a file not found, say) it has its answer.
    if (QApplication::activeModalWidget() != dialog) return;
    if (auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
        field->setText(path);
    else
        dialog->selectFile(path);
    QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
    QTimer::singleShot(250, dialog, [dialog, path, finished] { answerFileDialog(dialog, path, finished); });
}

// Chooses a file in the next real file dialog, or cancels it for an empty
// path. For tests of the dialog itself; a test of what the program does
// with the answer gives it through QtPlatform::answerNextFileDialog.
inline void chooseInNextFileDialog(const QString& path) {
    whenModalOpens<QFileDialog>([path](QFileDialog* dialog) {
        if (path.isEmpty())
            dialog->reject();
        else
            answerFileDialog(dialog, path);
    });
}

}  // namespace titrex
