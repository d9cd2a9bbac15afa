// What the desktop program keeps in its state folder between runs, on the
// real windows offscreen: the recent files in the File menu, the main
// window as it was left, and records of crashed runs that cannot be read.
#include <sys/wait.h>
#include <unistd.h>
#include <QAction>
#include <QFile>
#include <QMenu>
#include <QMessageBox>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "analysis/analysis_controller.h"
#include "gui/desktop_application.h"
#include "gui/main_window.h"
#include "gui/qt_platform.h"
#include "gui/qt_text.h"
#include "modal_answers.h"
#include "shell/main_controller.h"
#include "started_program.h"
#include "support/child_process.h"

using namespace titrex;

class KeptStateTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_folder;
    std::unique_ptr<DesktopApplication> m_program;

    QString stateFolder() const { return m_folder.filePath(QStringLiteral("state")); }
    QString path(const QString& name) const { return m_folder.filePath(name); }
    void write(const QString& file, const QByteArray& bytes) {
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(bytes);
    }
    // The program as `titrex` starts it, with the test's state folder.
    bool start() {
        m_program = std::make_unique<DesktopApplication>();
        m_program->platform().setPauseScale(0);
        m_program->useStateFolder(fromQt(stateFolder()));
        m_program->start();
        MainWindow& main = m_program->mainWindow();
        if (!QTest::qWaitForWindowExposed(&main)) return false;
        main.activateWindow();
        return QTest::qWaitForWindowActive(&main);
    }
    // A normal end, as File > Exit gives it.
    void endNormally() {
        m_program->mainWindow().menuAction(MenuItem::FileExit)->trigger();
        QVERIFY(m_program->platform().programEnded());
        endStartedProgram(m_program);
    }
    // A process number no process has now.
    static pid_t endedProcess() {
        const pid_t child = ::fork();
        if (child == 0) ::_exit(0);
        titrex::testing::waitForChild(child, "a child that ends at once");
        return child;
    }

private slots:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(m_folder.isValid());
    }
    void cleanup() { endStartedProgram(m_program); }

    // Opened and saved files are listed, the latest first; an entry opens
    // its file as Open does; an "&" in a name is shown, not taken as a key.
    void theFileMenuListsTheRecentFiles() {
        write(path(QStringLiteral("spleen & thymus.txa")), QByteArrayLiteral("1000\t20\t24\r\n"));
        write(path(QStringLiteral("marrow.txa")), QByteArrayLiteral("40000\t18\t24\r\n"));
        QVERIFY(start());
        MainWindow& main = m_program->mainWindow();
        QVERIFY(main.recentFileActions().empty());
        m_program->analysis().openFile(fromQt(path(QStringLiteral("spleen & thymus.txa"))));
        pressInNextMessageBox(QMessageBox::No);  // not appended: replacing
        m_program->analysis().openFile(fromQt(path(QStringLiteral("marrow.txa"))));
        const std::vector<QAction*>& entries = main.recentFileActions();
        QCOMPARE(entries.size(), 3u);  // two files and the separator after them
        QCOMPARE(entries[0]->text(), QStringLiteral("&1 ") + path(QStringLiteral("marrow.txa")));
        QCOMPARE(entries[1]->text(), QStringLiteral("&2 ") + path(QStringLiteral("spleen && thymus.txa")));
        QVERIFY(entries[2]->isSeparator());
        const QList<QAction*> menu = main.findChild<QMenu*>(QStringLiteral("menFile"))->actions();
        QVERIFY(menu.indexOf(entries[0]) > menu.indexOf(main.menuAction(MenuItem::FilePrintSetup)));
        QCOMPARE(menu.indexOf(entries[2]) + 1, menu.indexOf(main.menuAction(MenuItem::FileExit)));

        pressInNextMessageBox(QMessageBox::No);  // not appended
        entries[1]->trigger();
        QCOMPARE(m_program->analysis().document().filePath, fromQt(path(QStringLiteral("spleen & thymus.txa"))));
        QCOMPARE(m_program->analysis().document().grid.cellText(1, 1), std::string_view("1000"));
        endNormally();

        QVERIFY(start());
        QCOMPARE(m_program->mainWindow().recentFileActions().size(), 3u);
        QCOMPARE(m_program->mainWindow().recentFileActions()[0]->text(),
                 QStringLiteral("&1 ") + path(QStringLiteral("spleen && thymus.txa")));
    }

    // The main window comes back where it was left, maximized or not; with
    // nothing kept it opens at the designed size.
    void theWindowComesBackAsItWasLeft() {
        QVERIFY(QDir(stateFolder()).removeRecursively());
        QVERIFY(start());
        MainWindow& main = m_program->mainWindow();
        QCOMPARE(main.size(), QSize(640, 480));
        main.move(37, 24);
        main.resize(700, 520);
        QCoreApplication::processEvents();
        const QRect left = main.geometry();
        endNormally();

        QVERIFY(start());
        QCOMPARE(m_program->mainWindow().geometry(), left);
        QVERIFY(!m_program->mainWindow().isMaximized());
        m_program->mainWindow().showMaximized();
        QTRY_VERIFY_WITH_TIMEOUT(m_program->mainWindow().isMaximized(), 5000);
        endNormally();

        QVERIFY(start());
        QVERIFY(m_program->mainWindow().isMaximized());
        m_program->mainWindow().showNormal();
        QTRY_COMPARE_WITH_TIMEOUT(m_program->mainWindow().geometry(), left, 5000);
    }

    // A record of a crashed run that cannot be read is refused with a
    // message naming it, and set aside under another name; nothing of it
    // reaches the window.
    void aRecordThatCannotBeReadIsRefusedAndSetAside_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<qint64>("size");  // grown to it, sparse; 0 for the bytes alone
        QTest::addColumn<QString>("reason");
        QTest::newRow("empty") << QByteArray() << qint64(0) << "It is empty.";
        QTest::newRow("foreign") << QByteArrayLiteral("Analysis Name: X\r\n") << qint64(0)
                                 << "It is not a recovery file of this version of Titrex.";
        QTest::newRow("damaged") << QByteArrayLiteral("Titrex recovery record 1\nfile 0:\ncaption 0\nname 1:X\nrows 1")
                                 << qint64(0) << "It is damaged: it does not hold what Titrex wrote into it.";
        QTest::newRow("huge") << QByteArrayLiteral("Titrex recovery record 1\n") << (qint64(1) << 30) + 1
                              << "It is larger than the 1 GiB Titrex reads.";
    }
    void aRecordThatCannotBeReadIsRefusedAndSetAside() {
        QFETCH(QByteArray, bytes);
        QFETCH(qint64, size);
        QFETCH(QString, reason);
        QVERIFY(QDir().mkpath(stateFolder()));
        const QString record = QStringLiteral("analysis-%1-abcdef").arg(endedProcess());
        write(stateFolder() + "/" + record + ".recovery", bytes);
        if (size > 0) QVERIFY(QFile::resize(stateFolder() + "/" + record + ".recovery", size));
        MessageSeen seen;
        pressInNextMessageBox(QMessageBox::Ok, &seen);
        QVERIFY(start());
        QTRY_COMPARE_WITH_TIMEOUT(seen.title, QStringLiteral("RECOVERY FILE NOT READ"), 5000);
        QVERIFY2(seen.text.contains(stateFolder() + "/" + record + ".recovery"), qPrintable(seen.text));
        QVERIFY2(seen.text.contains(reason), qPrintable(seen.text));
        QVERIFY2(seen.text.endsWith("It is kept as " + stateFolder() + "/" + record + ".unreadable."),
                 qPrintable(seen.text));
        QVERIFY(!QFile::exists(stateFolder() + "/" + record + ".recovery"));
        QFile aside(stateFolder() + "/" + record + ".unreadable");
        QVERIFY(aside.open(QIODevice::ReadOnly));
        QCOMPARE(aside.read(bytes.size() + (size > 0 ? 0 : 1)), bytes);
        aside.close();
        QVERIFY(aside.remove());
        QCOMPARE(m_program->analysis().document().grid.lastDataRow(), 0);
        QCOMPARE(m_program->analysis().document().analysisName, std::string());
        QVERIFY(!m_program->analysis().document().analysisChanged);
    }
};

QTEST_MAIN(KeptStateTest)
#include "kept_state_test.moc"
