#pragma once
// What two runs side by side tell beyond who won: whether two stored runs
// left at the same start, by how much the winner crossed ahead, and whether
// a handicap run went quicker than its dial-in. Pure rules, shared by the
// time strips, the results site and its live feed, so each tells the same.

#include "RunOutcome.h"

#include <QDate>
#include <QTime>
#include <QVariant>
#include <optional>

namespace par {

// Runs of one start are stored within this many milliseconds of each other.
inline constexpr int kJanelaMs = 5000;

// Whether the run stored at (data, hora) with total `tfinal` left at the same
// start as the one stored at (dataRef, horaRef): same day, strictly within
// the window, and a total over 3 s (a lane left empty stores none).
bool mesmaLargada(const QDate &dataRef, const QTime &horaRef, const QDate &data, const QTime &hora,
                  const QVariant &tfinal);

// How far ahead the winner crossed the line, in seconds (milliseconds
// exact); none when nobody won or the loser had no clean run to measure
// against (a jump start, a disqualification, an empty lane).
std::optional<double> margem(const outcome::Lane &a, const outcome::Lane &b);

// A handicap run breaks out when its track time beats the dial-in it was
// given (the car's best track time of the event before the pair).
bool quebrouDial(const QVariant &pista, const QVariant &dialIn);

}  // namespace par
