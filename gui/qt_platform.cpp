/*
 * Carries out the program's requests to its platform with Qt: dialogs, printing, clipboard, wait
 * cursor, background work and the commands for the main window. The message, input, file and print
 * dialogs take the wait cursor off before they run; modalClosed() then puts back the state the
 * program last asked for and returns the activation to the main window. Calls passed on to the
 * main window are skipped while there is none. Text is converted between std::string and QString
 * at this border.
 */
#include "gui/qt_platform.h"

#include <QApplication>
#include <QClipboard>
#include <QDate>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPushButton>
#include <QScreen>
#include <QThread>
#include <QThreadPool>

#include "engine/message_style.h"
#include "gui/help_window.h"
#include "gui/main_window.h"
#include "gui/name_only_icon_provider.h"
#include "gui/qt_printing.h"
#include "gui/qt_text.h"
#include "gui/twips.h"

namespace titrex {

// Only the pair is replaced, so that one line end does not count as two; a lone carriage return
// stays.
QString displayText(const std::string& text) {
    QString shown = toQt(text);
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return shown;
}

namespace {

// Runs a function when the watched widget is shown, after it has set
// itself up for showing.
class ShowHook : public QObject {
public:
    explicit ShowHook(std::function<void()> shown) : m_shown(std::move(shown)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Runs on each Show event, not just the first. The base class returns false, so the event
        // still reaches the widget.
        if (event->type() == QEvent::Show && m_shown) m_shown();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_shown;
};

QMessageBox::Icon messageIcon(int icon) {
    switch (icon) {
    case kIconStop: return QMessageBox::Critical;
    case kIconQuestion: return QMessageBox::Question;
    case kIconExclamation: return QMessageBox::Warning;
    case kIconInformation: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}

struct ButtonAnswer {
    QMessageBox::StandardButton button;
    int answer;
};

// The order matters: messageBox() counts the default button along this list and takes the last
// entry as the answer to Escape, which is No for a Yes/No box. An unlisted set of buttons gives a
// plain OK box.
std::vector<ButtonAnswer> messageButtons(int buttons) {
    switch (buttons) {
    case kButtonsYesNoCancel:
        return {{QMessageBox::Yes, kAnswerYes}, {QMessageBox::No, kAnswerNo}, {QMessageBox::Cancel, kAnswerCancel}};
    case kButtonsYesNo: return {{QMessageBox::Yes, kAnswerYes}, {QMessageBox::No, kAnswerNo}};
    case kButtonsRetryCancel: return {{QMessageBox::Retry, kAnswerRetry}, {QMessageBox::Cancel, kAnswerCancel}};
    default: return {{QMessageBox::Ok, kAnswerOk}};
    }
}

// "Name (*.a)|*.a|All Files (*.*)|*.*" as Qt's "Name (*.a *.A);;All Files (*)".
QString qtFilter(const std::string& filter) {
    const QStringList parts = toQt(filter).split(QLatin1Char('|'));
    QStringList filters;
    // Descriptions and patterns come in pairs; a last part without a partner is dropped.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts[i];
        const qsizetype open = description.indexOf(QLatin1String(" ("));
        // The patterns are added again below, so a list already in the description would show
        // twice: "Text (*.txt)" is cut to "Text" and becomes "Text (*.txt *.TXT)".
        if (open >= 0) description.truncate(open);
        QStringList patterns;
        for (const QString& pattern : parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            // Qt would take this pattern literally and leave out names without a dot.
            if (pattern == QLatin1String("*.*")) {
                patterns << QStringLiteral("*");
                continue;
            }
            patterns << pattern;
            // Names in upper case are the same files to the user.
            if (pattern.toUpper() != pattern) patterns << pattern.toUpper();
        }
        filters << description + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    return filters.join(QStringLiteral(";;"));
}

}  // namespace

QtPlatform::QtPlatform()
    : m_printer(QPrinter::HighResolution),
      m_currentFolder(QDir::currentPath()),
      m_fileIcons(std::make_unique<NameOnlyIconProvider>()),
      m_background(std::make_unique<QThreadPool>()),
      m_deliveries(std::make_unique<QObject>()) {
    // One at a time: each may hold much memory while it works.
    m_background->setMaxThreadCount(1);
}

QtPlatform::~QtPlatform() {
    // The work still running has its results to post; once it has, the
    // object they were posted to goes, and they with it.
    m_background->waitForDone();
    m_background.reset();
    m_deliveries.reset();
}

// Jobs run one after another on the pool's thread, so `work` must not touch widgets. `done` is
// posted to m_deliveries and runs on the thread that object lives on, once its event loop gets to
// it. The plain pointer holds because the destructor waits for the pool before it deletes the
// object; a `done` still queued by then never runs.
void QtPlatform::runInBackground(std::function<void()> work, std::function<void()> done) {
    m_background->start([work = std::move(work), done = std::move(done), deliveries = m_deliveries.get()] {
        work();
        QMetaObject::invokeMethod(deliveries, done, Qt::QueuedConnection);
    });
}

int QtPlatform::messageBox(const MessageRequest& request) {
    QMessageBox box(messageIcon(request.icon()), toQt(request.title), displayText(request.text), QMessageBox::NoButton,
                    m_mainWindow);
    const std::vector<ButtonAnswer> buttons = messageButtons(request.buttons());
    std::vector<std::pair<QAbstractButton*, int>> answers;
    for (const ButtonAnswer& b : buttons) {
        QPushButton* button = box.addButton(b.button);
        // Yes, No and Retry come with their access keys; Cancel gets one too.
        if (b.button == QMessageBox::Cancel) button->setText(QStringLiteral("&Cancel"));
        answers.emplace_back(button, b.answer);
    }
    // The request counts from 1: 2 on Yes/No/Cancel gives index 1, No. A number past the end is
    // held to the last button, so 3 on Yes/No also gives No.
    const std::size_t defaultIndex =
        std::min<std::size_t>(static_cast<std::size_t>(request.defaultButton() - 1), buttons.size() - 1);
    // The cast holds because each of these pointers came from addButton() as a QPushButton.
    box.setDefaultButton(static_cast<QPushButton*>(answers[defaultIndex].first));
    // Escape gives Cancel where there is one, and OK on a box with only OK.
    box.setEscapeButton(answers.back().first);
    busyOverride(false);
    box.exec();
    modalClosed();
    for (const auto& [button, answer] : answers)
        if (box.clickedButton() == button) return answer;
    return answers.back().second;
}

// A cancelled box and an accepted empty entry both return an empty string, so callers cannot tell
// them apart.
std::string QtPlatform::inputBox(const std::string& prompt, const std::string& title, const std::string& defaultText) {
    bool accepted = false;
    busyOverride(false);
    const QString answer = QInputDialog::getText(m_mainWindow, toQt(title), displayText(prompt), QLineEdit::Normal,
                                                 toQt(defaultText), &accepted);
    modalClosed();
    return accepted ? fromQt(answer) : std::string();
}

std::optional<std::string> QtPlatform::fileDialog(const FileDialogRequest& request, bool saving) {
    // Answers queued beforehand replace the dialog, first in, first out, and each request is
    // recorded. An empty answer stands for Cancel. The read-only and overwrite questions are not
    // asked on this path, and a relative name is resolved against the process's working directory,
    // not m_currentFolder.
    if (!m_fileDialogAnswers.empty()) {
        m_answeredFileDialogs.push_back(request);
        const QString answer = toQt(m_fileDialogAnswers.front());
        m_fileDialogAnswers.pop_front();
        if (answer.isEmpty()) return std::nullopt;
        const QFileInfo chosen(answer);
        m_currentFolder = chosen.absolutePath();
        return fromQt(chosen.absoluteFilePath());
    }
    QFileDialog dialog(m_mainWindow, toQt(request.title));
    // Set before the other properties, as they are meant for Qt's own dialog; a native one would
    // bring its own icons.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // Nothing the dialog lists is opened: no type guessed from a file's
    // content, no folder's own icon read from it.
    dialog.setOption(QFileDialog::DontUseCustomDirectoryIcons);
    dialog.setIconProvider(m_fileIcons.get());
    dialog.setAcceptMode(saving ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(saving ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.overwritePrompt);
    dialog.setNameFilter(qtFilter(request.filter));
    dialog.setDefaultSuffix(toQt(request.defaultExtension));
    dialog.setDirectory(request.startFolder.empty() ? m_currentFolder : toQt(request.startFolder));
    if (!request.proposedName.empty()) dialog.selectFile(toQt(request.proposedName));
    busyOverride(false);
    // The same dialog opens again after a refused file, so the user keeps the folder and filter.
    // The wait cursor stays off meanwhile, since modalClosed() is called just on the two ways out.
    for (;;) {
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
            modalClosed();
            return std::nullopt;
        }
        const QFileInfo chosen(dialog.selectedFiles().constFirst());
        // A file that does not exist also counts as not writable, so without exists() no new name
        // could be saved.
        if (request.noReadOnlyReturn && chosen.exists() && !chosen.isWritable()) {
            QMessageBox::warning(&dialog, toQt(request.title),
                                 QStringLiteral("%1 is read-only.\nChoose another file name.").arg(chosen.fileName()));
            continue;
        }
        modalClosed();
        // Remembered on acceptance alone; a cancelled dialog leaves the next one's starting folder
        // as it was.
        m_currentFolder = chosen.absolutePath();
        return fromQt(chosen.absoluteFilePath());
    }
}

std::optional<std::string> QtPlatform::openFileDialog(const FileDialogRequest& request) {
    return fileDialog(request, false);
}

std::optional<std::string> QtPlatform::saveFileDialog(const FileDialogRequest& request) {
    return fileDialog(request, true);
}

bool QtPlatform::printDialog(const std::string& proposedFile) {
    // A set answer function replaces the dialog and leaves the printer's settings untouched.
    if (m_printDialogAnswer) return m_printDialogAnswer();
    const QString file = toQt(proposedFile);
    // Drops the folder and the last extension: "a/run.v2.txt" gives "run.v2".
    m_printer.setDocName(QFileInfo(file).completeBaseName());
    // A printer that printed to a file last time proposes this document's
    // file now; any other shows the dialog's own file field, which would
    // propose "print.pdf" in the home folder, set once the dialog has
    // filled it in on showing.
    if (m_printer.outputFormat() == QPrinter::PdfFormat) m_printer.setOutputFileName(file);
    QPrintDialog dialog(&m_printer, m_mainWindow);
    // The hook runs inside exec(), while the locals it refers to are alive. It finds the field by
    // its object name and does nothing where the dialog has no such field.
    ShowHook proposeFile([&dialog, &file] {
        if (auto* field = dialog.findChild<QLineEdit*>(QStringLiteral("filename"))) field->setText(file);
    });
    dialog.installEventFilter(&proposeFile);
    busyOverride(false);
    const bool accepted = dialog.exec() == QDialog::Accepted;
    modalClosed();
    return accepted;
}

// Page setup, the print dialog and print() share m_printer, so what is chosen in one holds for the
// others.
void QtPlatform::printSetupDialog() {
    QPageSetupDialog dialog(&m_printer, m_mainWindow);
    dialog.exec();
    modalClosed();
}

std::string QtPlatform::print(const PrintJob& job) { return fromQt(printOn(m_printer, job)); }

void QtPlatform::setClipboardText(const std::string& text) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(toQt(text));
}

std::string QtPlatform::clipboardText() { return fromQt(QGuiApplication::clipboard()->text()); }

bool QtPlatform::clipboardHasText() {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    return data != nullptr && data->hasText();
}

// Qt stacks override cursors, and each one set needs its own restore. Setting one only when none
// is shown keeps a single entry, so two busy(true) calls are undone by one busy(false).
void QtPlatform::busyOverride(bool on) {
    const bool shown = QGuiApplication::overrideCursor() != nullptr;
    if (on && !shown) QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    if (!on && shown) QGuiApplication::restoreOverrideCursor();
}

void QtPlatform::modalClosed() {
    // The dialogs clear the cursor through busyOverride(), which leaves m_busy alone, so a dialog
    // opened in the middle of long work gets the wait cursor back here.
    busyOverride(m_busy);
    if (m_mainWindow != nullptr) m_mainWindow->takeActivationBack();
}

void QtPlatform::busy(bool on) {
    m_busy = on;
    busyOverride(on);
}

void QtPlatform::pause(int milliseconds) {
    // Cut to whole milliseconds: 500 at scale 0.5 sleeps 250, and at scale 0 not at all. The sleep
    // blocks the calling thread, so no events run during it.
    const auto scaled = static_cast<unsigned long>(milliseconds * m_pauseScale);
    if (scaled > 0) QThread::msleep(scaled);
}

void QtPlatform::processEvents() { QCoreApplication::processEvents(); }

CalendarDate QtPlatform::today() {
    const QDate date = QDate::currentDate();
    return {date.year(), date.month(), date.day()};
}

std::string QtPlatform::currentFolder() { return fromQt(m_currentFolder); }

// Sets where the next file dialog starts when its request names no folder; the process's own
// working directory does not change.
void QtPlatform::setCurrentFolder(const std::string& folder) { m_currentFolder = toQt(folder); }

ScreenSize QtPlatform::screenSize() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) return {};
    // The whole screen, including parts a panel or taskbar covers, converted to twips.
    const QSize size = screen->geometry().size();
    return {pixelsToTwips(size.width()), pixelsToTwips(size.height())};
}

std::string QtPlatform::parentCaption() { return m_mainWindow != nullptr ? fromQt(m_mainWindow->windowTitle()) : ""; }

void QtPlatform::setParentCaption(const std::string& caption) {
    if (m_mainWindow != nullptr) m_mainWindow->setWindowTitle(toQt(caption));
}

void QtPlatform::setMenuItemEnabled(MenuItem item, bool enabled) {
    if (m_mainWindow != nullptr) m_mainWindow->setMenuItemEnabled(item, enabled);
}

void QtPlatform::setMenuItemCaption(MenuItem item, const std::string& caption) {
    if (m_mainWindow != nullptr) m_mainWindow->setMenuItemCaption(item, toQt(caption));
}

void QtPlatform::setToolButtonEnabled(ToolButton button, bool enabled) {
    if (m_mainWindow != nullptr) m_mainWindow->setToolButtonEnabled(button, enabled);
}

void QtPlatform::setToolButtonPressed(ToolButton button, bool pressed) {
    if (m_mainWindow != nullptr) m_mainWindow->setToolButtonPressed(button, pressed);
}

void QtPlatform::showPopupMenu() {
    if (m_mainWindow != nullptr) m_mainWindow->showPopupMenu();
}

void QtPlatform::registerHelpFile(const std::string& name) { m_helpFile = name; }

void QtPlatform::showHelpContents() {
    // Made on the first request and kept, so later requests reuse the same window.
    if (!m_helpWindow) m_helpWindow = std::make_unique<HelpWindow>();
    m_helpWindow->showContents();
}

void QtPlatform::endProgram() {
    // Set before the windows close, so code that runs during their closing already finds it set.
    m_ended = true;
    // The help window is created without the main window as its parent, so it is closed
    // separately.
    if (m_helpWindow) m_helpWindow->close();
    if (m_mainWindow != nullptr) m_mainWindow->endProgram();
    // Asks the event loop to return with code 0; the call itself comes back, and the code after it
    // still runs.
    QCoreApplication::exit(0);
}

}  // namespace titrex
