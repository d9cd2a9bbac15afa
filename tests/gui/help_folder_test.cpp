// Where the program finds its user guide: installed under any root (a
// staging DESTDIR or a moved installation), or in a build folder.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "gui/help_folder.h"

using namespace titrex;

// Builds an empty tree in a fresh temporary folder for each case, creating just the program's
// folder and perhaps a guide, then compares what helpFolderFrom returns with the guide's path.
class HelpFolderTest : public QObject {
    Q_OBJECT

private:
    // An empty index.html is enough to make a folder count as a guide here; opening it for writing
    // creates it.
    static void makeGuide(const QString& folder) {
        QVERIFY(QDir().mkpath(folder));
        QFile index(QDir(folder).filePath(QStringLiteral("index.html")));
        QVERIFY(index.open(QIODevice::WriteOnly));
    }

private slots:
    void theGuideIsFoundBesideTheProgram_data() {
        QTest::addColumn<QString>("program");  // the program's folder, below the root
        QTest::addColumn<QString>("guide");    // where the guide is; "" for nowhere
        QTest::addColumn<bool>("found");
        const QString installedGuide = QStringLiteral(TITREX_INSTALL_DATADIR "/titrex/help");
        // clang-format off
        QTest::newRow("installed") << TITREX_INSTALL_BINDIR << installedGuide << true;
        // Same layout moved below opt/lab, so a path fixed at build time would miss this guide.
        QTest::newRow("installed under a deeper root") << "opt/lab/" TITREX_INSTALL_BINDIR
                                                        << "opt/lab/" + installedGuide << true;
        QTest::newRow("the build folder") << "build" << "build/docs/help" << true;
        QTest::newRow("a test in the build folder") << "build/tests/gui" << "build/docs/help" << true;
        // Pins how far up the search goes: from build/tests/gui, two folders down, the guide is
        // found; from three down it is not.
        QTest::newRow("three folders below the build") << "build/a/b/c" << "build/docs/help" << false;
        // The guide lies under the root itself while the program sits under opt/lab, so it belongs
        // to a different installation.
        QTest::newRow("another installation's guide") << "opt/lab/" TITREX_INSTALL_BINDIR << installedGuide << false;
        QTest::newRow("no guide") << TITREX_INSTALL_BINDIR << "" << false;
        // clang-format on
    }
    void theGuideIsFoundBesideTheProgram() {
        QFETCH(QString, program);
        QFETCH(QString, guide);
        QFETCH(bool, found);
        const QTemporaryDir root;
        QVERIFY(root.isValid());
        QVERIFY(QDir().mkpath(root.filePath(program)));
        if (!guide.isEmpty()) makeGuide(root.filePath(guide));
        const QString folder = helpFolderFrom(root.filePath(program));
        // The comparison is on exact text, so the expected path is cleaned first.
        QCOMPARE(folder, found ? QDir::cleanPath(root.filePath(guide)) : QString());
    }

    // Differs from the "installed" row only in the missing index.html.
    void aFolderWithoutTheIndexIsNoGuide() {
        const QTemporaryDir root;
        QVERIFY(QDir().mkpath(root.filePath(QStringLiteral(TITREX_INSTALL_DATADIR "/titrex/help"))));
        QVERIFY(QDir().mkpath(root.filePath(QStringLiteral(TITREX_INSTALL_BINDIR))));
        QCOMPARE(helpFolderFrom(root.filePath(QStringLiteral(TITREX_INSTALL_BINDIR))), QString());
    }
};

QTEST_MAIN(HelpFolderTest)
#include "help_folder_test.moc"
