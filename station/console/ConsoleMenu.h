#pragma once
// The main menu MainMenu1. Every entry exists from the start, named after its
// handler ("Veiculos1" for Veiculos1Click); an entry stays disabled until a
// window is given to it, so the registers, reports and rounds plug their
// windows in here as they come.

#include <QHash>
#include <QObject>
#include <functional>

class QAction;
class QMainWindow;
class QMenuBar;

class ConsoleMenu : public QObject {
    Q_OBJECT
public:
    using Opener = std::function<void(QWidget *parent)>;

    explicit ConsoleMenu(QMainWindow *window);

    QMenuBar *MainMenu1() const { return m_bar; }
    // The entry named "Veiculos1", "Classificao1", ... (nullptr for an unknown name).
    QAction *entry(const QString &name) const { return m_entries.value(name); }
    QStringList entryNames() const { return m_order; }

    // Gives the entry its window: enabled from now on, and choosing it opens
    // the window with the main window as parent.
    void setOpener(const QString &name, Opener opener);
    bool hasOpener(const QString &name) const { return m_openers.contains(name); }

public slots:
    // What choosing the entry does (the design's <name>Click).
    void choose(const QString &name);

private:
    QMainWindow *m_window;
    QMenuBar *m_bar;
    QHash<QString, QAction *> m_entries;
    QHash<QString, Opener> m_openers;
    QStringList m_order;
};
