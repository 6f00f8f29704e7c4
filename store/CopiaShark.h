#pragma once
// The championship's shark-tank category ranks every run of the event a
// second time, through a copy of each run stored in that category. The copy
// is tied to its run (its COD_RESULTADO): it carries the run's status and
// times, appears and goes with it, and a run raced in the shark-tank
// category itself is stored there once, without a copy. Every place that
// writes a run (the save, the review) brings its copy in step through here.

#include <QSqlDatabase>

namespace shark {

// The championship's shark-tank category; 0 with none or with more than one
// (then nobody can tell which one ranks the copies).
int categoria(const QSqlDatabase &db, int codCampeonato);

// Makes the run's copy agree with the run: made, updated or removed. A copy
// exists for a run outside the shark-tank category, of a car without
// NOSHARK, that is not a false start nor a training heat. A copy made by an
// older build (no COD_RESULTADO, same car, date, time and lane) is adopted.
// Runs inside the caller's transaction. Returns the copy's CODIGO, 0 when
// the run has none now.
int acompanha(const QSqlDatabase &db, int codResultado);

// The copies of every run of the event that has none yet, in one statement
// (a filling written in bulk), by the same rule. Returns how many were made.
int copiaEvento(const QSqlDatabase &db, int codEvento);

}  // namespace shark
