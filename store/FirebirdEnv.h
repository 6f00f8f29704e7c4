#pragma once
#include <QString>

// The station, the kiosk, velarda-db and isql-fb must be able to open the
// same database file at once. Firebird's embedded engine in its default
// (Super) mode locks the file for one process; in Classic mode it shares it.
// This prepares a small Firebird root folder that says "ServerMode = Classic"
// and borrows everything else from the system's installation, and points the
// FIREBIRD variable at it. Call it before the first database call of the
// process. An administrator's own FIREBIRD setting is left alone.
//
// The engine loads libraries and reads its configuration from that folder,
// so it lives where only this user can write: $XDG_RUNTIME_DIR/velarda-firebird,
// else velarda-firebird in the user's cache folder (~/.cache), made with
// mode 0700. A folder there that belongs to someone else or that others may
// write is refused: nothing is taken from it, the engine runs as installed
// and firebirdEngineProblem() says why.
//
// Returns the root folder in use, or an empty string when the system's
// Firebird installation was not found or the folder was refused.
QString prepareSharedFirebirdEngine();

// Why the shared root could not be used (Portuguese, for the operator);
// empty when it is in use or was never needed.
QString firebirdEngineProblem();

// The folder the shared root goes into for this process's environment
// (empty when the user has neither a runtime nor a cache folder).
QString firebirdEngineRootPath();

// Why a folder may not hold the engine's files: empty when it is a real
// folder (not a link) of this user that nobody else may write.
QString foreignFolderProblem(const QString &path);
