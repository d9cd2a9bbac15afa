// The desktop's file types for Titrex's files, read as the desktops read
// them: the shared MIME database that update-mime-database builds from the
// installed type definitions, looked up through Qt's reader of it.
#include <QDir>
#include <QFile>
#include <QMimeDatabase>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

class FileTypesTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_data;   // a data folder holding only the system's types and ours
    QTemporaryDir m_files;  // the files looked at

    QString file(const QString& name, const QByteArray& bytes) {
        const QString path = m_files.filePath(name);
        QFile out(path);
        if (out.open(QIODevice::WriteOnly)) out.write(bytes);
        return path;
    }

private slots:
    void initTestCase() {
        QVERIFY(m_data.isValid() && m_files.isValid());
        const QString packages = m_data.filePath(QStringLiteral("mime/packages"));
        QVERIFY(QDir().mkpath(packages));
        QVERIFY(QFile::copy(QStringLiteral("/usr/share/mime/packages/freedesktop.org.xml"),
                            packages + QStringLiteral("/freedesktop.org.xml")));
        QVERIFY(QFile::copy(QStringLiteral(TITREX_SOURCE_DIR "/packaging/titrex-mime.xml"),
                            packages + QStringLiteral("/titrex.xml")));
        // Before the database is first used, so that it reads this folder only.
        qputenv("XDG_DATA_HOME", m_data.path().toLocal8Bit());
        qputenv("XDG_DATA_DIRS", m_data.path().toLocal8Bit());
        QProcess update;
        update.start(QStringLiteral("update-mime-database"), {m_data.filePath(QStringLiteral("mime"))});
        QVERIFY2(update.waitForFinished(60000), "update-mime-database runs");
        QCOMPARE(update.exitCode(), 0);
        QCOMPARE(update.readAllStandardError(), QByteArray());
    }

    void eachFileHasItsType_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("type");
        const QByteArray report = "Analysis Name: Spleen day 7\r\nIterations:     4\r\n";
        const QByteArray data = "Titrex Analysis File: [/data/spleen.txt]\r\n\r\n1000\t\t20\t\t24\r\n";
        // clang-format off
        QTest::newRow(".txa") << "spleen.txa" << report << "application/x-titrex-analysis";
        QTest::newRow(".TXA") << "SPLEEN.TXA" << report << "application/x-titrex-analysis";
        QTest::newRow(".Txa, empty") << "new.Txa" << QByteArray() << "application/x-titrex-analysis";
        QTest::newRow("a report without its extension") << "spleen" << report << "application/x-titrex-analysis";
        QTest::newRow("a data file without its extension") << "rows" << data << "application/x-titrex-analysis";
        QTest::newRow(".txc") << "compared.txc" << QByteArray("report\r\n") << "application/x-titrex-comparison";
        QTest::newRow(".TXC") << "COMPARED.TXC" << QByteArray("report\r\n") << "application/x-titrex-comparison";
        QTest::newRow("other text") << "notes" << QByteArray("Dose, responses and tested\r\n") << "text/plain";
        // clang-format on
    }
    void eachFileHasItsType() {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, type);
        const QMimeType found = QMimeDatabase().mimeTypeForFile(file(name, bytes));
        QCOMPARE(found.name(), type);
    }

    // Text editors and viewers are offered for both, as for any text.
    void bothTypesAreText() {
        const QMimeDatabase types;
        for (const char* name : {"application/x-titrex-analysis", "application/x-titrex-comparison"}) {
            const QMimeType type = types.mimeTypeForName(QString::fromLatin1(name));
            QVERIFY2(type.isValid(), name);
            QVERIFY2(type.inherits(QStringLiteral("text/plain")), name);
            QVERIFY2(!type.comment().isEmpty(), name);
        }
    }
};

QTEST_MAIN(FileTypesTest)
#include "file_types_test.moc"
