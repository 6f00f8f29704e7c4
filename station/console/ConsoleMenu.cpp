/*
 * Builds the main menu bar from a fixed table. Each top-level menu and submenu is created the
 * first time a row names it, so the table's row order is the order on screen. Rows with a handler
 * name become disabled, named actions recorded in m_entries and m_order. setOpener later attaches
 * a window-opening function and enables the entry, and choose runs that function with the main
 * window as parent.
 */
#include "ConsoleMenu.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

namespace {

struct Entry {
    const char *menu;     // top-level menu caption
    const char *submenu;  // nullptr, or the caption of a submenu
    const char *caption;  // nullptr: a separator
    const char *name;     // nullptr: an entry with no handler
};

// Menus are found by caption, so rows of one menu need not be adjacent. Submenus are keyed by
// their caption alone, across all menus.
const Entry kEntries[] = {
    {"Cadastros", nullptr, "Veiculos", "Veiculos1"},
    {"Cadastros", nullptr, "Categorias", "Categorias1"},
    {"Cadastros", nullptr, "Eventos", "Eventos1"},
    {"Cadastros", nullptr, "Campeonatos", "Campeonatos1"},
    {"Cadastros", nullptr, "Desclassificar", "Desclassificar1"},
    {"Cadastros", nullptr, "Organizador", "Organizador1"},
    {"Relatorios", nullptr, "Classificação", "Classificao1"},
    {"Relatorios", nullptr, "Tempos do Piloto", "emposdoPiloto1"},
    {"Relatorios", nullptr, "Tempos Jeep", "temposJeep1"},
    {"Relatorios", nullptr, "Tempos Treinos", "ResultadodeTempos1"},
    {"Relatorios", nullptr, "Pilotos por Categoria", "PilotosportegoriaC1"},
    {"Relatorios", nullptr, "Imprimir Categorias", "ImprimirCategorias1"},
    {"Relatorios", nullptr, "Separar Pilotos por Tempo", "SepararPilotosporTempo1"},
    {"Relatorios", nullptr, "Rank Largadas", "RankLargadas1"},
    {"Relatorios", nullptr, "Melhores", "Melhores1"},
    {"Relatorios", nullptr, "Classificação por Velocidade", "ClassificaoporVelocidade1"},
    {"Relatorios", nullptr, nullptr, nullptr},
    {"Relatorios", nullptr, "Desclassificações", "Desclassificaes1"},
    {"Relatorios", nullptr, "Imagem Tempo Veiculo", "ImagemTempoVeiculo1"},
    {"Relatorios", nullptr, "Records", "Records1"},
    {"Relatorios", "Resumo do Evento", "Informações Gerais", "InformaesGerais1"},
    {"Relatorios", "Resumo do Evento", "Pilotos", nullptr},
    {"Relatorios", nullptr, "Imagem Tempo Videos", "ImagemTempoVideos1"},
    {"Listas", nullptr, "Rodadas", "Rodadas1"},
    {"Listas", nullptr, "Shark Tank", nullptr},
};

}  // namespace

ConsoleMenu::ConsoleMenu(QMainWindow *window) : QObject(window), m_window(window)
{
    m_bar = window->menuBar();
    m_bar->setObjectName(QStringLiteral("MainMenu1"));
    QHash<QString, QMenu *> menus;
    QHash<QString, QMenu *> submenus;
    for (const Entry &e : kEntries) {
        // operator[] inserts a null pointer for a caption not seen before, and the reference
        // stores the newly created menu in place.
        QMenu *&menu = menus[QString::fromUtf8(e.menu)];
        if (!menu)
            menu = m_bar->addMenu(QString::fromUtf8(e.menu));
        QMenu *target = menu;
        if (e.submenu) {
            QMenu *&sub = submenus[QString::fromUtf8(e.submenu)];
            if (!sub)
                sub = menu->addMenu(QString::fromUtf8(e.submenu));
            target = sub;
        }
        if (!e.caption) {
            target->addSeparator();
            continue;
        }
        QAction *a = target->addAction(QString::fromUtf8(e.caption));
        // A row without a name keeps a visible action that stays enabled, has no object name and
        // is never connected.
        if (!e.name)
            continue;  // present in the design, does nothing
        const QString name = QLatin1String(e.name);
        a->setObjectName(name);
        a->setEnabled(false);
        m_entries.insert(name, a);
        m_order << name;
        // The name is captured by value, so each action calls choose with its own entry.
        connect(a, &QAction::triggered, this, [this, name] { choose(name); });
    }
    // "Configurações" and "Sobre" are menus that act when clicked; they are
    // added by the window, which owns their windows.
}

void ConsoleMenu::setOpener(const QString &name, Opener opener)
{
    QAction *a = m_entries.value(name);
    // An unknown name is ignored: no opener is kept and nothing is enabled. A second call for the
    // same name replaces the first opener.
    if (!a)
        return;
    m_openers.insert(name, std::move(opener));
    a->setEnabled(true);
}

void ConsoleMenu::choose(const QString &name)
{
    const auto it = m_openers.constFind(name);
    // Also skips an empty std::function, so an entry given an empty opener is enabled but does
    // nothing.
    if (it != m_openers.constEnd() && *it)
        (*it)(m_window);
}
