#pragma once
// "Separar Pilotos por Tempo": the vehicles of a category whose best valid
// time of the event lies in a band, in a grid (no report).

#include <QDialog>
#include <QStringList>

class NamedQuery;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTableView;
class RadioGroup;
class TDM;

namespace faixa {
// The band's list: parameters cod_evento, cod_categoria, tinicial, tfim.
// `total` bands by TFINAL instead of the track time TPISTA.
QStringList sql(bool total);
// A band limit as typed: "10,5" and "10.5" are the same number.
bool leTempo(const QString &text, double *value);
}  // namespace faixa

class TfrmClassifPilotos : public QDialog {
    Q_OBJECT
public:
    explicit TfrmClassifPilotos(TDM *dm, QWidget *parent = nullptr);

    QComboBox *cbCategoria;  // "Categoria Classif:"
    QLineEdit *Edit1;        // "Tempo Inicial:"
    QLineEdit *Edit2;        // "Tempo Final:"
    RadioGroup *rgTempo;     // " Tempo de "
    QPushButton *btnFiltrar;
    QTableView *DBGrid1;
    NamedQuery *qryClassif;
    NamedQuery *qryCategorias;

public slots:
    void btnFiltrarClick();
    void FormActivate();

protected:
    bool event(QEvent *e) override;

private:
    TDM *m_dm;
};
