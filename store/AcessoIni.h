#pragma once
// "acesso.ini" in the program folder: how this computer logs in to the
// office's Firebird server. Lines "chave=valor":
//   usuario=SYSDBA
//   senha=...          the server's password (scripts/firebird-server.sh sets it)
//   porta=3050         the server's port, used when line 1 of bd.ini names none
// The same file serves every computer of the office. The main computer is
// the one whose program folder holds the server's root
// ("servidor-firebird/", made by scripts/firebird-server.sh): there its own
// database (a bare file name in bd.ini) is opened through that server too.
// The password is a setting of the office, never part of the programs: the
// embedded engine ignores it, so without the file the programs work on
// local files as before.

#include <QString>

namespace store {

struct Acesso {
    QString usuario = QStringLiteral("SYSDBA");
    QString senha;
    int porta = 3050;
    bool servidorLocal = false;  // the folder holds the server's root
};

inline constexpr const char *kAcessoFile = "acesso.ini";
inline constexpr const char *kServerRoot = "servidor-firebird";

// Reads the file in the folder; missing keys (or a missing file) keep their
// defaults. Throws VelardaError naming the line when a port is not a number.
Acesso leAcesso(const QString &folder);

// A computer set up to work with a main one: its folder holds the office's
// acesso.ini (a copy) but not the server's root.
bool computadorCliente(const QString &folder);

}  // namespace store
