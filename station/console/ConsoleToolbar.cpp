/*
 * Builds the console's fixed toolbar in one pass. A helper lambda makes each auto-raised tool
 * button with its caption, icon index and enabled flag. Then come the lights panel, with three
 * lamps and their captions in a grid, the hidden lane-swap button and the empty countdown panel.
 * The order of the addWidget calls is the left-to-right order on screen. setCaption sets text and
 * icon together and stores the index in the imageIndex property.
 */
#include "ConsoleToolbar.h"

#include "ConsoleLook.h"
#include "Lamp.h"

#include <QGridLayout>
#include <QLabel>
#include <QMainWindow>
#include <QToolBar>
#include <QToolButton>

namespace {

QLabel *lightCaption(const QString &name, const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setFont(look::text(12));
    return l;
}

}  // namespace

ConsoleToolbar::ConsoleToolbar(QMainWindow *window) : QObject(window)
{
    ToolBar1 = new QToolBar(window);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setMovable(false);
    ToolBar1->setFloatable(false);
    ToolBar1->setIconSize(QSize(40, 40));
    ToolBar1->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    window->addToolBar(Qt::TopToolBarArea, ToolBar1);

    // Every button made here is parented to ToolBar1 and appended at the end, so the calls below
    // fix the buttons' order.
    auto button = [this](const char *name, const QString &caption, int image, bool enabled) {
        auto *b = new QToolButton(ToolBar1);
        b->setObjectName(QLatin1String(name));
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        b->setAutoRaise(true);
        b->setFont(look::text(13));
        // Wide enough for the longest caption a button takes, so a caption
        // change never shifts the toolbar.
        b->setMinimumWidth(84);
        setCaption(b, caption, image);
        b->setEnabled(enabled);
        ToolBar1->addWidget(b);
        return b;
    };
    btnNova = button("btnNova", QStringLiteral("Nova Largada"), 0, true);
    btnAlinhar = button("btnAlinhar", QStringLiteral("Check"), 12, true);
    btnLargada = button("btnLargada", QStringLiteral("Largada"), 8, true);
    btnLerDados = button("btnLerDados", QStringLiteral("Ler Dados"), 10, true);
    // Salvar and Cancelar start disabled; every other button made by the lambda starts enabled.
    btnSalvar = button("btnSalvar", QStringLiteral("Salvar (F4)"), 6, false);
    ToolBar1->addSeparator();
    btnTicket = button("btnTicket", QStringLiteral("Ticket (F5)"), 4, true);
    btnCancelar = button("btnCancelar", QStringLiteral("Cancelar"), 1, false);
    ToolBar1->addSeparator();
    btnMiniPlacar = button("btnMiniPlacar", QStringLiteral(" Mini-Placar"), 3, true);
    btnExportWeb = button("btnExportWeb", QStringLiteral("Web"), 5, true);
    ToolButton1 = button("ToolButton1", QStringLiteral("Fechar Pista"), 9, true);
    // ToolButton3 reuses the Check caption with the dark tick, index 11, while btnAlinhar uses the
    // green tick, index 12.
    ToolButton3 = button("ToolButton3", QStringLiteral("Check"), 11, true);

    auto *luzes = new QWidget(ToolBar1);
    luzes->setObjectName(QStringLiteral("pnlLuzes"));
    auto *grade = new QGridLayout(luzes);
    grade->setContentsMargins(8, 2, 8, 2);
    grade->setVerticalSpacing(2);
    const QColor red(0xFF, 0x1E, 0x1E);
    spEnviaWhats = new Lamp(QStringLiteral("spEnviaWhats"), Lamp::Shape::Circle, red, luzes);
    spEnviaWhats->setColour(QStringLiteral("red"));
    lblWhatps = lightCaption(QStringLiteral("lblWhatps"), QStringLiteral("WhatsApp"), luzes);
    lblWhatps->setToolTip(QStringLiteral("Duplo clique abre o envio para WhatsApp"));
    spPainelLive = new Lamp(QStringLiteral("spPainelLive"), Lamp::Shape::Circle, red, luzes);
    spPainelLive->setColour(QStringLiteral("red"));
    spMataMata = new Lamp(QStringLiteral("spMataMata"), Lamp::Shape::Circle, red, luzes);
    spMataMata->setColour(QStringLiteral("red"));
    int row = 0;
    // Each pair fills one grid row, lamp in column 0 and caption in column 1, so the three lights
    // stack in rows 0 to 2. Only the WhatsApp caption is kept in a member; the other two live only
    // as children of the panel.
    for (auto [lamp, caption] : {std::pair<Lamp *, QLabel *>{spEnviaWhats, lblWhatps},
                                 {spPainelLive, lightCaption(QStringLiteral("lblPainelLive"), QStringLiteral("Painel Live"), luzes)},
                                 {spMataMata, lightCaption(QStringLiteral("lblMataMata"), QStringLiteral("Mata-Mata"), luzes)}}) {
        lamp->setFixedSize(16, 16);
        grade->addWidget(lamp, row, 0);
        grade->addWidget(caption, row, 1);
        ++row;
    }
    ToolBar1->addWidget(luzes);


    btnTrocaPista = new QToolButton(ToolBar1);
    btnTrocaPista->setObjectName(QStringLiteral("btnTrocaPista"));
    btnTrocaPista->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    btnTrocaPista->setAutoRaise(true);
    btnTrocaPista->setFont(look::text(13));
    setCaption(btnTrocaPista, QStringLiteral("Troca Lado "), 2);
    btnTrocaPista->setEnabled(false);  // until "Nova Largada" opens a run
    // addWidget returns the action that wraps the button in the toolbar. Hiding that action, not
    // the button, is what takes the button out of the toolbar.
    btnTrocaPistaVisivel = ToolBar1->addWidget(btnTrocaPista);
    btnTrocaPistaVisivel->setVisible(false);  // jeep championships only

    // After the lane swap: on a narrow screen the countdown is the one that
    // goes into the toolbar's overflow menu, not the jeep pair's button.
    pnlContagem = new QWidget(ToolBar1);
    pnlContagem->setObjectName(QStringLiteral("pnlContagem"));
    // Added last, so it sits rightmost. This is also why the countdown, not the lane-swap button,
    // is the one to overflow first.
    ToolBar1->addWidget(pnlContagem);
}

void ConsoleToolbar::setCaption(QToolButton *button, const QString &caption, int imageIndex)
{
    button->setText(caption);
    button->setIcon(look::imageList(imageIndex));
    button->setProperty("imageIndex", imageIndex);
}
