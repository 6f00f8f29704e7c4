/*
 * Builds a titled box of exclusive radio buttons laid out in a grid. Each button's id in the
 * QButtonGroup equals its caption's index, so itemIndex, setItemIndex, value and setValue all
 * translate between that index and the parallel list of stored values. When no values are given,
 * the captions serve as the values. itemChanged fires only for the button turned on, never for the
 * one turned off.
 */
#include "RadioGroup.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QRadioButton>

RadioGroup::RadioGroup(const QString &objectName, const QString &title, const QStringList &captions,
                       const QStringList &values, QWidget *parent, int columns)
    : QGroupBox(title, parent), m_captions(captions), m_values(values.isEmpty() ? captions : values),
      m_group(new QButtonGroup(this))
{
    setObjectName(objectName);
    auto *layout = new QGridLayout(this);
    // A zero or negative column count becomes one, so the division and modulo below never divide
    // by zero.
    columns = qMax(1, columns);
    for (int i = 0; i < captions.size(); ++i) {
        auto *b = new QRadioButton(captions.at(i), this);
        b->setObjectName(objectName + QStringLiteral("_%1").arg(i));
        m_group->addButton(b, i);
        // Buttons fill each row left to right: with 3 columns, index 4 goes to row 1, column 1.
        layout->addWidget(b, i / columns, i % columns);
    }
    connect(m_group, &QButtonGroup::idToggled, this, [this](int id, bool on) {
        if (on)
            emit itemChanged(id);
    });
}

int RadioGroup::itemIndex() const { return m_group->checkedId(); }

void RadioGroup::setItemIndex(int index)
{
    if (QAbstractButton *b = m_group->button(index)) {
        b->setChecked(true);
    } else if (QAbstractButton *checked = m_group->checkedButton()) {
        // An exclusive group refuses to uncheck its checked button, so exclusivity is lifted for a
        // moment; that way an index with no button, such as -1, leaves nothing chosen.
        m_group->setExclusive(false);
        checked->setChecked(false);
        m_group->setExclusive(true);
    }
}

QString RadioGroup::value() const
{
    const int i = itemIndex();
    return i >= 0 ? m_values.value(i) : QString();
}

bool RadioGroup::setValue(const QString &value)
{
    const int i = m_values.indexOf(value);
    setItemIndex(i);
    return i >= 0;
}

QRadioButton *RadioGroup::button(int index) const { return qobject_cast<QRadioButton *>(m_group->button(index)); }
