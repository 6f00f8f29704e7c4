/*
 * Builds a fixed dialog: a vertical layout with a large bold name label above a version label
 * named lblVersao, so the version label can be looked up by object name.
 */
#include "TfrmSobre.h"

#include <QLabel>
#include <QVBoxLayout>

TfrmSobre::TfrmSobre(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSobre"));
    setWindowTitle(QStringLiteral("Sobre"));
    auto *layout = new QVBoxLayout(this);
    auto *nome = new QLabel(QStringLiteral("KIV Zezavazazevod"), this);
    QFont f = nome->font();
    f.setPointSize(20);
    f.setBold(true);
    nome->setFont(f);
    layout->addWidget(nome);
    auto *versao = new QLabel(QStringLiteral("Versão: 3.4.2 - 04/07/2017"), this);
    versao->setObjectName(QStringLiteral("lblVersao"));
    layout->addWidget(versao);
}
