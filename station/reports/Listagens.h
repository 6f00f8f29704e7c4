#pragma once
// The simple listings of the report menu: the championship's categories,
// the drivers inscribed in a category and the event summary sheet.

#include "Report.h"
#include "ReportConventions.h"

#include <QDateTime>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace listagens {

struct Cabecalho {
    QImage logo;                    // null: printed without it
    reports::Organizador organizador;
    reports::EventoAtual evento;
    QDateTime impresso;             // invalid: the clock's now
};

// The page header of a listing: logo, organizer block (when asked), event
// block and title.
reports::Cabecalho cabecalhoPagina(const Cabecalho &c, const QString &titulo, bool comOrganizador);

struct CategoriaLinha {
    QString sigla, categoria;
};
// "Imprimir Categorias": one line per category.
rpt::Document categorias(const Cabecalho &c, const QList<CategoriaLinha> &linhas);

struct Inscrito {
    QString placa, piloto, veiculo, cidade, equipe;
};
struct CategoriaInscritos {
    QString sigla, categoria;
    QVariant recordTempo;  // RECORD_TEMPO (null: no record)
    QString recordPiloto;
};
// "Ordenar por:" of the drivers list, in the order of its choices.
enum class Ordem { Nome, Numero, Aleatorio, Equipe };
QStringList ordens();  // "Nome", "Numero", "Aleatório", "Equipe"
// The drivers with a valid inscription in a category of an event
// (parameters cod_categoria and cod_evento), in the chosen order.
QStringList sqlInscritos(Ordem ordem);
// "Pilotos Inscritos": the category's drivers and their count.
rpt::Document pilotos(const Cabecalho &c, const CategoriaInscritos &cat, const QList<Inscrito> &linhas);

// "Informações Gerais": the organizer and event blocks and "Melhor Tempo".
rpt::Document infoEvento(const Cabecalho &c);

}  // namespace listagens
