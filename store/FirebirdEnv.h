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
// Returns the root folder in use, or an empty string when the system's
// Firebird installation was not found (the engine then runs as installed).
QString prepareSharedFirebirdEngine();
