// The main window placed where titrex.ini says, on the offscreen platform's
// screen: a placement off the screen comes back onto it.
#include <QDir>
#include <QFile>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "gui/desktop_application.h"
#include "gui/main_window.h"
#include "started_program.h"

using namespace titrex;

// Each row writes its own titrex.ini, starts the program in that folder and measures the window it
// shows.
class WindowPlacementTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_folder;
    // Kept so that the process can leave the temporary folder before m_folder removes it.
    QString m_startFolder;

private slots:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(m_folder.isValid());
        m_startFolder = QDir::currentPath();
        // titrex.ini is read from the folder the program starts in
        QVERIFY(QDir::setCurrent(m_folder.path()));
    }
    void cleanupTestCase() { QDir::setCurrent(m_startFolder); }

    // The values reach both ends of the 16-bit range, -32768 and 32767. The second number of the
    // line is the window's top.
    void theTitleBarStaysOnTheScreen_data() {
        QTest::addColumn<QByteArray>("settings");
        // clang-format off
        QTest::newRow("far right and below") << QByteArrayLiteral("0,32767,32767,32767,32767\r\n");
        QTest::newRow("far left and above") << QByteArrayLiteral("0,-32768,-32768,7200,9600\r\n");
        QTest::newRow("larger than the screen") << QByteArrayLiteral("0,0,0,32767,32767\r\n");
        // clang-format on
    }
    void theTitleBarStaysOnTheScreen() {
        QFETCH(QByteArray, settings);
        {
            // The inner block closes the file, so its bytes are on disk before the program starts
            // and reads them.
            QFile file(m_folder.filePath(QStringLiteral("titrex.ini")));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(settings);
        }
        std::unique_ptr<DesktopApplication> program = startedProgram();
        QVERIFY(program != nullptr);
        const MainWindow& main = program->mainWindow();
        const QRect area = main.screen()->availableGeometry();
        const QRect frame = main.frameGeometry();
        QVERIFY2(area.contains(frame.topLeft()), "the window's top left corner is on the screen");
        // With the corner inside, the size limits also rule out a window larger than the screen,
        // as the third row asks for.
        QVERIFY(frame.width() <= area.width());
        QVERIFY(frame.height() <= area.height());
        // The settings keep what the file says.
        const std::string read(settings.constData(), static_cast<std::size_t>(settings.indexOf(',', 2)));
        // The comma searched for from index 2 ends the second field: "0,-32768,..." is cut to
        // "0,-32768", and substr(2) leaves "-32768". Moving the window must not alter the stored
        // top.
        QCOMPARE(std::to_string(program->shell().settings().windowTop), read.substr(2));
        // The program is a local here, so the test ends it itself and leaves the next row an event
        // loop that runs again.
        endStartedProgram(program);
    }
};

QTEST_MAIN(WindowPlacementTest)
#include "window_placement_test.moc"
