// The confirmation SMS against a small HTTP gateway on 127.0.0.1.

#include "RegistrationFixture.h"

#include "SmsGateway.h"
#include "TfrmCadVeiculo.h"

#include <QPlainTextEdit>
#include <QSettings>
#include <QTcpServer>
#include <QTcpSocket>

namespace {
// Answers every request with the given status and body and keeps the
// request lines it saw.
class Gateway : public QObject {
public:
    explicit Gateway(int status, bool answer = true) : m_status(status), m_answer(answer)
    {
        m_server.listen(QHostAddress::LocalHost);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            QTcpSocket *s = m_server.nextPendingConnection();
            connect(s, &QTcpSocket::readyRead, s, [this, s] {
                m_buffer += s->readAll();
                // Headers may arrive over several reads, so bytes build up in m_buffer until the
                // blank line ending them is seen.
                if (!m_buffer.contains("\r\n\r\n"))
                    return;
                // Only the request line, such as "GET /sms/api/sms.php?... HTTP/1.1", is kept, and
                // that is what the tests compare.
                lines << QString::fromLatin1(m_buffer.left(m_buffer.indexOf("\r\n")));
                m_buffer.clear();
                if (!m_answer)
                    return;  // never answers: the sender must give up on its own
                const QByteArray body = "OK 1 enviado";
                // Content-Length is taken from the body, 12 bytes here. With Connection: close,
                // the reply ends when the socket is closed.
                s->write("HTTP/1.1 " + QByteArray::number(m_status) + " X\r\nContent-Length: "
                         + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
                s->disconnectFromHost();
            });
        });
    }
    QString address() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()); }
    QStringList lines;

private:
    QTcpServer m_server;
    QByteArray m_buffer;
    int m_status;
    bool m_answer;
};

// QSettings writes the file when ini is destroyed at the end of this function, so the values are
// on disk before the next click. The silent-gateway case passes 300 ms instead of the 15 s
// default.
void writeIni(Station &s, const QString &endereco, int timeoutMs = 15000)
{
    QSettings ini(s.folder.filePath(QStringLiteral("sms.ini")), QSettings::IniFormat);
    ini.setValue(QStringLiteral("sms/endereco"), endereco);
    ini.setValue(QStringLiteral("sms/destino"), QStringLiteral("5511912345678"));
    ini.setValue(QStringLiteral("sms/timeout_ms"), timeoutMs);
}
}  // namespace

class TstRegistrationSms : public QObject {
    Q_OBJECT
private slots:
    // Runs once before the test functions, so every Station below opens its database with the
    // engine already prepared.
    void initTestCase() { prepareSharedFirebirdEngine(); }

    void requestLineAndAnswer()
    {
        Station s;
        // Non-ASCII letters check that the message is percent-encoded as UTF-8, so Ã appears as
        // %C3%83 in the expected line. choose reopens the championship so the form reads the new
        // name.
        s.exec(QStringLiteral("update campeonato set campeonato='COPA SÃO JOÃO 2025' where codigo=?"), {s.codCampeonato});
        s.choose(s.codCampeonato, s.codEvento);
        Gateway gateway(200);
        writeIni(s, gateway.address());
        TfrmCadVeiculo w(&s.dm);
        // Takes a car registered in the chosen event and moves qryVeiculo to it. The pilot, plate
        // and category then come from the form's queries, so the expected message follows the demo
        // seed.
        const int car = s.scalar("select first 1 cod_veiculo from inscricao where cod_evento=?", {s.codEvento}).toInt();
        QVERIFY(s.dm.qryVeiculo->locate(QStringLiteral("CODIGO"), car));
        const QString piloto = s.dm.qryVeiculo->text(QStringLiteral("PILOTO"));
        const QString placa = s.dm.qryVeiculo->text(QStringLiteral("PLACA"));
        const QString categ = s.dm.qryInscricao->text(QStringLiteral("CATEG"));
        QVERIFY(!categ.isEmpty());

        click(&w, "btnEnviaSMS");
        QCOMPARE(s.dialogs.lastText(), QStringLiteral("SMS Enviados"));
        QCOMPARE(gateway.lines.size(), 1);
        const QByteArray enc = QUrl::toPercentEncoding(piloto);
        // Spaces become %20, the comma %2C, the colon %3A and each line break %0A. destino comes
        // from sms.ini, while the token is not written there by writeIni.
        const QString expected = QStringLiteral("GET /sms/api/sms.php?token=5d0e7a9b3f14c8e2a6b90d1f7c3e5a82"
                                                "&destino=5511912345678&mensagem=Ola%20")
                                 + QString::fromLatin1(enc)
                                 + QStringLiteral("%2C%20confirmado%20a%20sua%20inscricao%20no%20COPA%20S%C3%83O%20"
                                                  "JO%C3%83O%202025.%20%0ASeu%20NUM%3A%20")
                                 + placa + QStringLiteral("%20%0ACategoria%3A%20")
                                 + QString::fromLatin1(QUrl::toPercentEncoding(categ))
                                 + QStringLiteral(".%20%0AEnviado%20via%20sistema%20KIV%20Zezavazazevod HTTP/1.1");
        QCOMPARE(gateway.lines.first(), expected);
        // The gateway's body is logged in memoSMS, which stays hidden after a success.
        const QString log = child<QPlainTextEdit>(&w, "memoSMS")->toPlainText();
        QVERIFY(log.startsWith(QStringLiteral("OK 1 enviado")));
        QVERIFY(child<QPlainTextEdit>(&w, "memoSMS")->isHidden());
    }

    void failuresAreTold()
    {
        Station s;
        TfrmCadVeiculo w(&s.dm);

        // No sms.ini yet: it is written with the keys to fill, and nothing is sent.
        click(&w, "btnEnviaSMS");
        QVERIFY(s.dialogs.lastText().startsWith(QStringLiteral("O SMS não foi enviado: ")));
        QSettings written(s.folder.filePath(QStringLiteral("sms.ini")), QSettings::IniFormat);
        // The written file carries the default token next to the keys left to fill.
        QCOMPARE(written.value(QStringLiteral("sms/token")).toString(), QStringLiteral("5d0e7a9b3f14c8e2a6b90d1f7c3e5a82"));

        // A 500 answer is reported with its status in the dialog, and the memo logs the exception.
        Gateway refusing(500);
        writeIni(s, refusing.address());
        click(&w, "btnEnviaSMS");
        QCOMPARE(s.dialogs.lastText(), QStringLiteral("O SMS não foi enviado: o gateway de SMS respondeu HTTP 500."));
        QVERIFY(child<QPlainTextEdit>(&w, "memoSMS")->toPlainText().startsWith(QStringLiteral("Exception: ")));

        // This gateway reads the request but never replies, so with a 300 ms timeout the sender
        // must give up and say the gateway did not answer.
        Gateway silent(200, false);
        writeIni(s, silent.address(), 300);
        click(&w, "btnEnviaSMS");
        QVERIFY2(s.dialogs.lastText().contains(QStringLiteral("não respondeu")), qPrintable(s.dialogs.lastText()));

        // The probe takes a free port and releases it when it leaves the block, so the connection
        // to that port fails.
        quint16 closedPort;
        {
            QTcpServer probe;
            probe.listen(QHostAddress::LocalHost);
            closedPort = probe.serverPort();
        }
        writeIni(s, QStringLiteral("http://127.0.0.1:%1").arg(closedPort));
        click(&w, "btnEnviaSMS");
        QVERIFY(s.dialogs.lastText().startsWith(QStringLiteral("O SMS não foi enviado: ")));
        // The success text was never shown, through all four failures.
        QVERIFY(!s.dialogs.wasShown(QStringLiteral("SMS Enviados")));
    }
};

QTEST_MAIN(TstRegistrationSms)
#include "tst_registration_sms.moc"
