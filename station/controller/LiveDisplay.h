#pragma once
// What the live strip and the starting-light tree show, keyed by the names of
// the main window's controls ("lblRA", "spQA", ...). The controller protocol
// writes here; the main window mirrors each change into its widgets, and the
// hub messages and tickets read the texts back "as shown on the screen".

#include <QHash>
#include <QObject>
#include <QString>

class LiveDisplay : public QObject {
    Q_OBJECT
public:
    // Lamp colours. Pre-stage, stage and the track sensors always show one
    // of their colours; the other lamps are lit in their colour or dark ("").
    static inline const QString yellow = QStringLiteral("yellow");
    static inline const QString silver = QStringLiteral("silver");
    static inline const QString red = QStringLiteral("red");
    static inline const QString lime = QStringLiteral("lime");
    static inline const QString blue = QStringLiteral("blue");
    static inline const QString dark = QString();

    explicit LiveDisplay(QObject *parent = nullptr);

    QString text(const QString &control) const { return m_texts.value(control); }
    void setText(const QString &control, const QString &text);
    const QHash<QString, QString> &texts() const { return m_texts; }

    QString lamp(const QString &shape) const { return m_lamps.value(shape); }
    void setLamp(const QString &shape, const QString &colour);
    const QHash<QString, QString> &lamps() const { return m_lamps; }

    // The texts a start and "Nova Largada" put back.
    void resetRunTexts(bool withPartialSpeeds);

signals:
    void textChanged(const QString &control, const QString &text);
    void lampChanged(const QString &shape, const QString &colour);

private:
    QHash<QString, QString> m_texts;
    QHash<QString, QString> m_lamps;
};
