#pragma once
// What both kiosk windows share: the pictures (drawn by the program, or the
// office's own files in the program folder), the type, the colours, the keypad
// keys, the grids and the blocking pause.

#include "QueryTableModel.h"

#include <QFont>
#include <QImage>
#include <QWidget>
#include <functional>

class QKeyEvent;
class QLabel;
class QPushButton;
class QTableView;

namespace kiosk {

// The office replaces a picture by putting "quiosque_fundo", "quiosque_cabecalho"
// or "quiosque_rodape" (.png, .jpg or .bmp) into the program folder.
enum class Figura { Fundo, Cabecalho, Rodape };
QString arquivoFigura(Figura f);   // the file in use, or empty when drawn
QImage figura(Figura f, const QSize &size);
QImage figuraDesenhada(Figura f, const QSize &size);

// Verdana where installed, its look-alike DejaVu Sans otherwise.
QFont fonte(int pixelSize, bool bold = false);

// The keypad keys the kiosk reacts to; any other key is typing.
enum class Tecla { Mais, Menos, Barra, Asterisco, Enter, Esc, Outra };
Tecla tecla(const QKeyEvent *event);
// The digit of a keypad key pressed while NumLock is off (End for 1, Down for
// 2 ...), or a null QChar: a kiosk left with NumLock off must still take the
// car number.
QChar digitoTeclado(const QKeyEvent *event);

// The kiosk's waits of two seconds: the window is repainted but takes no
// keys meanwhile (those pressed are dropped). Tests install their own.
void pausa(int ms);
void setPausa(std::function<void(int)> pause);   // empty restores the real one

// A panel that paints its picture stretched over itself; children sit on it.
class PainelFigura : public QWidget {
public:
    PainelFigura(Figura f, QWidget *parent);
    Figura figura() const { return m_figura; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    Figura m_figura;
    mutable QImage m_cache;
};

// The header with the event's name on the banner; the label is named lblEvento.
PainelFigura *cabecalhoComEvento(QWidget *parent, QLabel **lblEvento);
// The black card in the middle of the window, framed in yellow.
QWidget *painelCentral(QWidget *parent, const QString &objectName);
// The instruction line under a grid: black on white, red while a notice is up.
QLabel *linhaInstrucao(const QString &text, int pixelSize, QWidget *parent);
void pintaInstrucao(QLabel *label, bool aviso);

// The "+" / "-" buttons beside the grids: big, dark, and lit while their key
// is held.
QPushButton *botaoTecla(const QString &caption, const QString &objectName, QWidget *parent);

// A grid of the kiosk: huge rows, the current row in yellow and bold.
class GradeModel : public QueryTableModel {
public:
    GradeModel(NamedQuery *query, const QList<GridColumn> &columns, int rowHeight, QObject *parent);
    QVariant data(const QModelIndex &index, int role) const override;
    // Binds the view and gives it the kiosk's look.
    void prepara(QTableView *view);

private:
    int m_rowHeight;
    QFont m_fonte;
    QFont m_fonteAtual;  // the current row
};

// Places the panels on the window's background: header on top, footer the
// given gap above the bottom edge, the middle panel centred between them,
// all three centred horizontally.
void posicionaPaineis(const QSize &window, QWidget *cabecalho, QWidget *centro, QWidget *rodape, int gap);

// Lines of the search and results panels.
extern const char *const kInstrucaoPrincipal;
extern const char *const kInstrucaoResultados;
extern const char *const kNenhumRegistro;

}  // namespace kiosk
