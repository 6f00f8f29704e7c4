#pragma once
// A titled group of exclusive choices, each shown with a caption and stored
// as a value (the "radio group" of the design's windows).

#include <QGroupBox>
#include <QStringList>

class QButtonGroup;
class QRadioButton;

class RadioGroup : public QGroupBox {
    Q_OBJECT
public:
    RadioGroup(const QString &objectName, const QString &title, const QStringList &captions,
               const QStringList &values = {}, QWidget *parent = nullptr, int columns = 1);

    int itemIndex() const;                 // -1 when none is chosen
    void setItemIndex(int index);
    QString value() const;                 // stored value of the chosen item, or empty
    bool setValue(const QString &value);   // false (nothing chosen) for an unknown value
    QRadioButton *button(int index) const;
    int count() const { return int(m_captions.size()); }

signals:
    void itemChanged(int index);

private:
    QStringList m_captions;
    QStringList m_values;
    QButtonGroup *m_group;
};
