/*
 * Reads the database login settings from the program folder. leAcesso starts from Acesso's
 * defaults, marks servidorLocal when the server's root holds firebird.conf, and overwrites
 * usuario, senha and porta from key=value lines. computadorCliente checks the same two paths to
 * spot a computer that has the settings but no server of its own.
 */
#include "AcessoIni.h"

#include "ErrorHook.h"

#include <QFile>
#include <QFileInfo>

namespace store {

Acesso leAcesso(const QString &folder)
{
    Acesso a;
    a.servidorLocal = QFileInfo::exists(folder + QLatin1String(kServerRoot) + QStringLiteral("/firebird.conf"));
    QFile file(folder + QLatin1String(kAcessoFile));
    // A missing or unreadable file is not an error: the defaults stand.
    if (!file.open(QIODevice::ReadOnly))
        return a;
    int numero = 0;
    while (!file.atEnd()) {
        // The counter advances before the skips, so the number in the error is the line's place in
        // the file, blank and comment lines included.
        ++numero;
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        const int eq = line.indexOf(QLatin1Char('='));
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')) || eq < 0)
            continue;
        const QString key = line.left(eq).trimmed().toLower();
        const QString value = line.mid(eq + 1).trimmed();
        // Keys ignore case and spaces around '=', and unknown keys are passed over. An empty
        // usuario keeps SYSDBA, while an empty senha is stored as it is.
        if (key == QLatin1String("usuario") && !value.isEmpty()) {
            a.usuario = value;
        } else if (key == QLatin1String("senha")) {
            a.senha = value;
        } else if (key == QLatin1String("porta")) {
            bool ok = false;
            const int porta = value.toInt(&ok);
            // porta=0, porta=70000 and porta=3050a all throw.
            if (!ok || porta <= 0 || porta > 65535)
                throw VelardaError(QStringLiteral("Porta inválida na linha %1 de %2: \"%3\".")
                                       .arg(numero)
                                       .arg(file.fileName(), value));
            a.porta = porta;
        }
    }
    return a;
}

bool computadorCliente(const QString &folder)
{
    return QFileInfo::exists(folder + QLatin1String(kAcessoFile))
        && !QFileInfo::exists(folder + QLatin1String(kServerRoot) + QStringLiteral("/firebird.conf"));
}

}  // namespace store
