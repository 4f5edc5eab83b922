// An X server for the tests that drive the program on a real display: Xvfb on the
// display ZAR_XVFB_DISPLAY names (a number, without the colon) or, without it, on a
// free one that Xvfb chooses itself (-displayfd).
#pragma once

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTimer>

namespace zar::xvfb {

inline void waitMs(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Starts Xvfb with one screen of size and answers its display name (":N"), empty when
// it does not start.
inline QString startXvfb(QProcess& xvfb, QSize size)
{
    const QByteArray chosen = qgetenv("ZAR_XVFB_DISPLAY");
    const QString screen = QStringLiteral("%1x%2x24").arg(size.width()).arg(size.height());
    QStringList args{"-screen", "0", screen, "-nolisten", "tcp"};
    if (!chosen.isEmpty())
        args.prepend(":" + QString::fromLatin1(chosen));
    else
        args << "-displayfd" << "1";
    xvfb.start(QStringLiteral("Xvfb"), args);
    if (!xvfb.waitForStarted(5000))
        return QString();
    if (!chosen.isEmpty()) {
        // Ready once the server's socket is there.
        QElapsedTimer t;
        t.start();
        while (!QFile::exists("/tmp/.X11-unix/X" + QString::fromLatin1(chosen)) && t.elapsed() < 5000)
            waitMs(50);
        waitMs(200);
        return ":" + QString::fromLatin1(chosen);
    }
    if (!xvfb.waitForReadyRead(5000))
        return QString();
    return ":" + QString::fromLatin1(xvfb.readLine().trimmed());
}

// Ends the server started by startXvfb.
inline void stopXvfb(QProcess& xvfb)
{
    xvfb.terminate();
    if (!xvfb.waitForFinished(5000)) {
        xvfb.kill();
        xvfb.waitForFinished(5000);
    }
}

}  // namespace zar::xvfb
