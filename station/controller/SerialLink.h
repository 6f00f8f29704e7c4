#pragma once
// The one serial line to the timing controller: 8N1, no flow control, DTR and
// RTS held low, 14400 or 4800 baud. Commands go out as Windows-1252 bytes;
// received bytes are handed on as they come, in order.

#include <QByteArray>
#include <QObject>
#include <QSerialPort>
#include <QStringList>

class RunJournal;

class SerialLink : public QObject {
    Q_OBJECT
public:
    explicit SerialLink(QObject *parent = nullptr);
    ~SerialLink() override;

    // The ports the system knows, as device paths ("/dev/ttyUSB0").
    static QStringList availablePorts();

    void setBaudRate(int baud) { m_baud = baud; }
    int baudRate() const { return m_baud; }

    // Closes the port if open, then opens the named one (a listed port, or any
    // device or symlink path typed by the operator). Throws VelardaError with
    // a Portuguese text when it cannot be opened.
    void ativaCOM(const QString &name);
    void close();
    bool isOpen() const { return m_port.isOpen(); }
    QString portName() const { return m_name; }
    // The line settings actually in force (for checks and the diagnostic view).
    const QSerialPort &port() const { return m_port; }
    // Every byte in and out, and the port's opening and closing, go to the
    // journal as well (none: nothing is kept).
    void setJournal(RunJournal *journal) { m_journal = journal; }

public slots:
    // Sends the text's bytes; nothing is appended. While the port is closed the
    // text is dropped without a word. False when not every byte was queued.
    bool write(const QString &text);

signals:
    void received(const QByteArray &bytes);
    // The port went away under us (cable pulled, controller's side closed).
    void portLost(const QString &message);
    void openedChanged(bool open);

private:
    void onReadyRead();
    void onError(QSerialPort::SerialPortError error);

    QSerialPort m_port;
    QString m_name;
    int m_baud = 14400;
    RunJournal *m_journal = nullptr;
};
