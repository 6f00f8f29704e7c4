/*
 * Builds a framed grid with one row per lane, A above B, each holding a penalty box, a bonus box
 * and a sum label. Both boxes start at "0" and take digits only. novaLargada and pedePenalizacao
 * act only on the penalty boxes, through the same widget pointers the header's lane accessors
 * return.
 */
#include "PenaltyPanel.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>

namespace {
QLineEdit *secondsBox(const QString &name, QWidget *parent)
{
    auto *e = new QLineEdit(QStringLiteral("0"), parent);
    e->setObjectName(name);
    e->setFixedWidth(60);
    // The pattern accepts zero to four digits, so an empty box is allowed but "12345" is not; the
    // validator is parented to the box and goes with it.
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,4}")), e));
    return e;
}
}  // namespace

PenaltyPanel::PenaltyPanel(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("Panel2"));
    setFrameShape(QFrame::StyledPanel);
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(6, 2, 6, 2);
    edtPenalA = secondsBox(QStringLiteral("edtPenalA"), this);
    edtPenalB = secondsBox(QStringLiteral("edtPenalB"), this);
    edtBonusA = secondsBox(QStringLiteral("edtBonusA"), this);
    edtBonusB = secondsBox(QStringLiteral("edtBonusB"), this);
    lblSomaA = new QLabel(QStringLiteral("00:00.000"), this);
    lblSomaA->setObjectName(QStringLiteral("lblSomaA"));
    lblSomaB = new QLabel(QStringLiteral("00:00.000"), this);
    lblSomaB->setObjectName(QStringLiteral("lblSomaB"));
    int row = 0;
    for (QChar lane : {QLatin1Char('A'), QLatin1Char('B')}) {
        const bool a = lane == QLatin1Char('A');
        // The lane letter is shown as is, giving "Pista A" and "Pista B".
        grid->addWidget(new QLabel(QStringLiteral("Pista %1").arg(lane), this), row, 0);
        grid->addWidget(new QLabel(QStringLiteral("Penalização:"), this), row, 1);
        grid->addWidget(a ? edtPenalA : edtPenalB, row, 2);
        grid->addWidget(new QLabel(QStringLiteral("seg."), this), row, 3);
        grid->addWidget(new QLabel(QStringLiteral("Bonus:"), this), row, 4);
        grid->addWidget(a ? edtBonusA : edtBonusB, row, 5);
        grid->addWidget(new QLabel(QStringLiteral("seg."), this), row, 6);
        grid->addWidget(new QLabel(QStringLiteral("Soma Pistas:"), this), row, 7);
        grid->addWidget(a ? lblSomaA : lblSomaB, row, 8);
        ++row;
    }
}

void PenaltyPanel::novaLargada()
{
    // Bonus boxes and sum labels keep their values here.
    edtPenalA->setText(QStringLiteral("0"));
    edtPenalB->setText(QStringLiteral("0"));
}

void PenaltyPanel::pedePenalizacao(QChar lane)
{
    show();
    edtPenal(lane)->setFocus();
    // Selecting all makes a typed 5 replace the "0" rather than give "05".
    edtPenal(lane)->selectAll();
}
