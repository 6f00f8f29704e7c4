/*
 * Builds the results window. Each lane gets a time and a speed in lime digits with a Km/h label
 * and a flag, and a yellow bar separates the two lanes. It also holds qryReacao, a query on the
 * database connection for one event's valid results, which abreReacao opens for a given event
 * code. Closing emits fechou, and each resize scales the Km/h labels with the window.
 */
#include "TfrmMonitor2.h"

#include "ConsoleLook.h"
#include "MonitorDigits.h"
#include "NamedQuery.h"
#include "TDM.h"

#include <algorithm>
#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>

TfrmMonitor2::TfrmMonitor2(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("frmMonitor2"));
    setWindowTitle(QStringLiteral("Resultados"));
    resize(1382, 844);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::black);
    p.setColor(QPalette::WindowText, QColor(0x00, 0xFF, 0x00));
    setPalette(p);
    setAutoFillBackground(true);

    const QColor lime(0x00, 0xFF, 0x00);
    // Sized for times under 100 s and speeds over 100 km/h; a jeep pair's sum
    // ("1:15.500") gets the size it needs while it is shown.
    const QStringList tempo{QStringLiteral("88.888")};
    const QStringList vel{QStringLiteral("888,8")};
    // The digits open at 10.000 and 000 until their values are set.
    lblTempoA = new MonitorDigits(QStringLiteral("lblTempoA"), QStringLiteral("10.000"), lime, tempo, this);
    lblTempoB = new MonitorDigits(QStringLiteral("lblTempoB"), QStringLiteral("10.000"), lime, tempo, this);
    lblvelA = new MonitorDigits(QStringLiteral("lblvelA"), QStringLiteral("000"), lime, vel, this);
    lblvelB = new MonitorDigits(QStringLiteral("lblvelB"), QStringLiteral("000"), lime, vel, this);
    auto kmh = [this] {
        auto *l = new QLabel(QStringLiteral("Km/h"), this);
        l->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
        return l;
    };
    m_kmhA = kmh();
    m_kmhB = kmh();
    Shape1 = new QFrame(this);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    Shape1->setStyleSheet(QStringLiteral("background: yellow;"));
    Shape1->setFixedHeight(12);
    auto imagem = [this](const char *name) {
        auto *l = new QLabel(this);
        l->setObjectName(QLatin1String(name));
        l->setPixmap(look::imageList(0).pixmap(56, 56));
        l->setFixedSize(56, 56);
        return l;
    };
    Image1 = imagem("Image1");
    Image2 = imagem("Image2");

    auto *grade = new QGridLayout(this);
    grade->setContentsMargins(12, 8, 12, 8);
    grade->setHorizontalSpacing(16);
    grade->setVerticalSpacing(0);
    grade->addWidget(Image1, 0, 0, Qt::AlignTop);
    grade->addWidget(lblTempoA, 0, 1);
    grade->addWidget(lblvelA, 0, 2);
    grade->addWidget(m_kmhA, 0, 3);
    grade->addWidget(Shape1, 1, 0, 1, 4);
    grade->addWidget(lblTempoB, 2, 1);
    grade->addWidget(lblvelB, 2, 2);
    grade->addWidget(m_kmhB, 2, 3);
    grade->addWidget(Image2, 2, 0, Qt::AlignBottom);
    // Only the two lane rows stretch, so the bar keeps its 12 px. Columns 1 and 2 split the width
    // 62 to 38 between times and speeds.
    grade->setRowStretch(0, 1);
    grade->setRowStretch(2, 1);
    grade->setColumnStretch(1, 62);
    grade->setColumnStretch(2, 38);

    qryReacao = new NamedQuery(QLatin1String(TDM::kConnection),
                               {QStringLiteral("select min(r.reacao) as reacao, v.placa, v.piloto"),
                                QStringLiteral("from resultados r join veiculo v on v.codigo = r.cod_veiculo"),
                                QStringLiteral("where r.cod_evento = :cod_evento and r.status = 'Valido'"),
                                QStringLiteral("group by r.reacao, r.status, v.placa, v.piloto, r.cod_evento")},
                               this);
    qryReacao->setObjectName(QStringLiteral("qryReacao"));
}

void TfrmMonitor2::abreReacao(int codEvento)
{
    // Closing first makes the new event code take effect when the query is opened again, and a
    // second call with the same code runs the query again.
    qryReacao->close();
    qryReacao->setParam(QStringLiteral("cod_evento"), codEvento);
    qryReacao->open();
}

void TfrmMonitor2::closeEvent(QCloseEvent *event)
{
    emit fechou();
    QWidget::closeEvent(event);
}

void TfrmMonitor2::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The label font is one eighteenth of the window height, with a minimum of 14. For example,
    // 844 px gives 46, while 200 px would give 11 and so gets 14.
    QFont f = look::text(std::max(14, height() / 18));
    m_kmhA->setFont(f);
    m_kmhB->setFont(f);
}
