// The window titles as the X server holds them for the window manager's title bar: the program
// run under a virtual X server, its windows' names read back with xwininfo and xprop.
#include "services/Constants.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

namespace {

// A virtual X server for the test's life, on a display number it picks itself.
class VirtualDisplay {
public:
    VirtualDisplay() {
        server_.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"),
                                               QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                                               QStringLiteral("-screen"), QStringLiteral("0"),
                                               QStringLiteral("1024x768x24")});
        if (!server_.waitForStarted(10000))
            return;
        QDeadlineTimer deadline(20000);
        while (!server_.canReadLine() && !deadline.hasExpired())
            server_.waitForReadyRead(200);
        const QByteArray line = server_.readLine().trimmed();
        if (!line.isEmpty())
            name_ = QStringLiteral(":") + QString::fromLatin1(line);
    }
    ~VirtualDisplay() {
        server_.terminate();
        server_.waitForFinished(5000);
    }
    // ":N", or empty when the server did not start.
    const QString& name() const { return name_; }

private:
    QProcess server_;
    QString name_;
};

QString run(const QString& display, const QString& program, const QStringList& arguments) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), display);
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    process.waitForFinished(10000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The value of a text property of a window as xprop prints it: NAME(TYPE) = "value".
QString textProperty(const QString& display, const QString& window, const QString& property) {
    const QString line = run(display, QStringLiteral("xprop"), {"-id", window, property});
    const qsizetype first = line.indexOf(QLatin1Char('"'));
    const qsizetype last = line.lastIndexOf(QLatin1Char('"'));
    if (first < 0 || last <= first)
        return {};
    return line.mid(first + 1, last - first - 1);
}

// The ids of the windows whose name holds `part`.
QStringList windowsNamed(const QString& display, const QString& part) {
    const QString tree = run(display, QStringLiteral("xwininfo"), {"-root", "-tree"});
    static const QRegularExpression entry(QStringLiteral("(0x[0-9a-f]+) \"([^\"]*)\""));
    QStringList ids;
    for (auto match = entry.globalMatch(tree); match.hasNext();) {
        const auto found = match.next();
        if (found.captured(2).contains(part))
            ids.append(found.captured(1));
    }
    return ids;
}

// The program with its settings and home in a folder of their own, on the display.
class Program {
public:
    Program(const QString& display, const QString& home) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), display);
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.insert(QStringLiteral("HOME"), home);
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
        process_.setProcessEnvironment(environment);
        process_.start(QStringLiteral(SLIDELIFTER_PROGRAM), QStringList());
    }
    ~Program() {
        process_.kill();
        process_.waitForFinished(5000);
    }

private:
    QProcess process_;
};

// The names (WM_NAME and _NET_WM_NAME) of the first window whose name holds `part`, once it
// shows; empty when none shows in time.
QStringList namesOfWindow(const QString& display, const QString& part) {
    QDeadlineTimer deadline(30000);
    while (!deadline.hasExpired()) {
        const QStringList ids = windowsNamed(display, part);
        if (!ids.isEmpty())
            return {textProperty(display, ids.first(), QStringLiteral("WM_NAME")),
                    textProperty(display, ids.first(), QStringLiteral("_NET_WM_NAME"))};
        QThread::msleep(200);
    }
    return {};
}

} // namespace

class TitleBarTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        QVERIFY2(!QStandardPaths::findExecutable("Xvfb").isEmpty(), "Xvfb is not installed");
        QVERIFY2(!QStandardPaths::findExecutable("xprop").isEmpty(), "xprop is not installed");
        QVERIFY2(!QStandardPaths::findExecutable("xwininfo").isEmpty(),
                 "xwininfo is not installed");
    }

    void theMainWindowIsTitledWithTheProductNameAlone() {
        VirtualDisplay display;
        QVERIFY2(!display.name().isEmpty(), "the virtual X server did not start");
        QTemporaryDir home;
        Program program(display.name(), home.path());
        const QString name = product::name;
        QCOMPARE(namesOfWindow(display.name(), QStringLiteral("Quorvane")),
                 QStringList({name, name}));
    }

    void anErrorReportIsTitledApplicationErrorAlone() {
        VirtualDisplay display;
        QVERIFY2(!display.name().isEmpty(), "the virtual X server did not start");
        QTemporaryDir home;
        {
            // A stored option that is no Boolean: start-up reports it before the window shows.
            QSettings settings(home.filePath(".config/Velbrook.ini"), QSettings::IniFormat);
            settings.setValue(product::settingsSection + QStringLiteral("/Option1"), "maybe");
        }
        Program program(display.name(), home.path());
        const QString title = QStringLiteral("Application Error");
        QCOMPARE(namesOfWindow(display.name(), title), QStringList({title, title}));
    }
};

QTEST_GUILESS_MAIN(TitleBarTest)
#include "tst_titlebar.moc"
