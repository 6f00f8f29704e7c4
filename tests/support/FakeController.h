#pragma once
// The timing controller's end of a pseudo-terminal, for serial tests: what the
// station writes comes out here, and what the test writes here the station
// reads. Link the test with "util" (openpty).

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QString>
#include <QTest>

#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

struct FakeController {
    int master = -1;
    QString slave;
    FakeController()
    {
        int slaveFd = -1;
        char name[256] = {};
        if (::openpty(&master, &slaveFd, name, nullptr, nullptr) == 0) {
            termios t;
            ::tcgetattr(slaveFd, &t);
            ::cfmakeraw(&t);
            ::tcsetattr(slaveFd, TCSANOW, &t);
            ::close(slaveFd);
            ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
            slave = QString::fromLocal8Bit(name);
        }
    }
    ~FakeController() { closeMaster(); }
    void closeMaster()
    {
        if (master >= 0)
            ::close(master);
        master = -1;
    }
    void send(const QByteArray &bytes) { QCOMPARE(::write(master, bytes.constData(), bytes.size()), ssize_t(bytes.size())); }
    QByteArray read()
    {
        QByteArray all;
        char buf[1024];
        ssize_t n;
        while ((n = ::read(master, buf, sizeof buf)) > 0)
            all.append(buf, int(n));
        return all;
    }
    // What the station wrote until `expected` came (or the time ran out).
    QByteArray readFor(const QByteArray &expected, int ms = 3000)
    {
        QByteArray all;
        QElapsedTimer t;
        t.start();
        while (!all.contains(expected) && t.elapsed() < ms) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            all += read();
        }
        return all;
    }
    // Lets the station's command queue run for a while and returns what it wrote.
    QByteArray drain(int ms = 200)
    {
        QByteArray all;
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            all += read();
        }
        return all;
    }
};
