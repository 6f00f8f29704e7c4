#pragma once
// What the race direction's review of a stored run decides, apart from the
// window: each change is one transaction on the rows it touches, and it
// reaches everything that stands on the run: its shark-tank copy, the
// category record it set, the winner of the duel it raced.

#include <QSqlDatabase>
#include <QString>

namespace revisao {

// 30 minutes added to a jeep two-run sum disqualify it. No real pair takes
// that long, so a sum at or above it already carries the penalty.
constexpr double kPenalidadeJeep = 1800.0;

// A jeep sum as the review shows it: whole minutes, ":", seconds padded to
// two digits with three decimals and the decimal comma ("1:05,123").
QString minutosTexto(double totalSec);

// The run's STATUS becomes status, with the race direction's reason for it
// (empty: none given; a reason belongs to the decision it came with, so a
// later decision without one clears it). The results site shows it beside
// the corrected run. False when the run no longer exists.
bool mudaStatus(const QSqlDatabase &db, int codResultado, const QString &status,
                const QString &motivo = QString());

// Moves a run to another category; a track time under the category's
// minimum disqualifies it, and no status is ever cleared by a move.
// Returns the run's status afterwards, empty when the run or the category
// no longer exists.
QString transfere(const QSqlDatabase &db, int codResultado, int codCategoria, const QString &motivo = QString());

enum class Penalidade { Aplicada, JaAplicada, NaoExiste };
// Adds the 30 minutes once: a second press changes nothing.
Penalidade desclassificaSoma(const QSqlDatabase &db, int codResultJeep);

}  // namespace revisao
