#pragma once
// The message a driver receives after his run is saved, and the outbox file
// the messages are appended to.

#include "RaceBoard.h"

#include <QDateTime>
#include <QString>

namespace driver_message {

// The text for the driver of lane 0 (A) or 1 (B); empty when the lane had no car.
QString compose(const RaceSnapshot &race, int lane);

// One outbox entry: a header with the moment, the phone, the lane and, for a
// stored run, its code (how a restarted sender knows it was sent), the text,
// and a blank line.
QString outboxEntry(const QDateTime &when, const LaneRun &run, int lane, const QString &text, int codigo = 0);

// Appends to the file (UTF-8). False when it cannot be written.
bool appendToOutbox(const QString &path, const QString &entry);

}  // namespace driver_message
