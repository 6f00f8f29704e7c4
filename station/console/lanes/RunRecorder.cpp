#include "RunRecorder.h"

#include "Clock.h"
#include "CopiaShark.h"
#include "Dialogs.h"
#include "Duelos.h"
#include "ErrorHook.h"
#include "Formats.h"
#include "HubMessages.h"
#include "JeepSums.h"
#include "LaneQueries.h"
#include "LaneState.h"
#include "Rodadas.h"
#include "RunLog.h"
#include "Schema.h"
#include "SqlExec.h"

#include <QSet>
#include <QUuid>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

const QString RunRecorder::kMotivoDesclass = QStringLiteral("TEMPO PISTA ABAIXO DO MINIMO DA CATEGORIA.");

namespace {
const QString kValido = QStringLiteral("Valido");
const QString kQueimou = QStringLiteral("Queimou");
const QChar kLanes[] = {QLatin1Char('A'), QLatin1Char('B')};

bool ehTreino(const SaveRequest &r)
{
    return r.a.bateria == lanes::kTreino || r.b.bateria == lanes::kTreino;
}

// The penalty box takes digits only; an empty box counts as no penalty.
int penalizacao(const QString &text)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    return ok ? v : 0;
}

// Texts cut to the width of their column: a training row keeps the first
// characters of a long name rather than failing the whole save.
QString cabe(const char *table, const char *column, const QString &text)
{
    const schema::Table *t = schema::table(QLatin1String(table));
    const schema::Column *c = t ? t->column(QLatin1String(column)) : nullptr;
    return c && c->length > 0 ? text.left(c->length) : text;
}

// The handicap delay the lane's tree was given, kept with the run so whoever
// reads it later can tell which car crossed first; none without a delay.
QVariant dialSegundos(const LaneValues &v)
{
    return v.dialMs > 0 ? QVariant(v.dialMs / 1000.0) : QVariant(QMetaType(QMetaType::Double));
}

QString desclassStatus(const SaveLane &l)
{
    if (l.tempoMin > 0 && l.status != kQueimou && l.tempoMin > l.values.TPISTA)
        return QStringLiteral("Desclass");
    return l.status;
}

// Which lane won a bracket duel: only a category whose result goes to the
// round area ("A"), the same on both lanes, with two valid runs and
// different totals. Valid as stored: a run under the category's minimum is
// stored "Desclass" and cannot win the duel the review would then take
// from it.
QChar vencedorDuelo(const SaveRequest &r)
{
    if (r.mataMata != QLatin1String("S") || r.mataMataA != QLatin1String("A"))
        return QChar();
    if (desclassStatus(r.a) != kValido || desclassStatus(r.b) != kValido)
        return QChar();
    if (r.a.values.TFINAL < r.b.values.TFINAL)
        return QLatin1Char('A');
    if (r.a.values.TFINAL > r.b.values.TFINAL)
        return QLatin1Char('B');
    return QChar();
}


// What makes the pair on screen this pair: its cars, heats and what the
// controller measured. A new run never repeats all of it.
QString marcaDoPar(const SaveRequest &r)
{
    QString m = QString::number(r.codEvento);
    for (QChar l : kLanes) {
        const SaveLane &s = r.lane(l);
        const LaneValues &v = s.values;
        m += QStringLiteral(";%1|%2|%3|%4|%5|%6|%7")
                 .arg(s.codVeiculo)
                 .arg(s.bateria)
                 .arg(v.REACAO, 0, 'f', 3)
                 .arg(v.TPISTA, 0, 'f', 3)
                 .arg(v.TFINAL, 0, 'f', 3)
                 .arg(v.VEL_FINAL, 0, 'f', 1)
                 .arg(v.queimou);
    }
    return m;
}

const char *const kTabelasDaChave[] = {"RESULTADOS", "RESULT_TREINOS"};

// The rows a save stored under its key, lane by lane. Throws VelardaError
// when the database cannot be asked.
QList<StoredRow> linhasDaChave(const QSqlDatabase &db, const QString &chave)
{
    QList<StoredRow> rows;
    for (const char *table : kTabelasDaChave) {
        QSqlQuery q = store::exec(
            db, QStringLiteral("select codigo, lado_pista from %1 where chave_gravacao=? order by codigo")
                    .arg(QLatin1String(table)),
            {chave});
        while (q.next())
            rows.append(StoredRow{q.value(1).toString() == lanes::sideName(QLatin1Char('B')) ? QLatin1Char('B')
                                                                                           : QLatin1Char('A'),
                                  QLatin1String(table), q.value(0).toInt()});
    }
    return rows;
}
}  // namespace

RunRecorder::RunRecorder(const QString &connectionName, RunLog *log, QObject *parent)
    : QObject(parent), m_connection(connectionName), m_log(log)
{
}

QSqlDatabase RunRecorder::database() const { return QSqlDatabase::database(m_connection, false); }

SaveOutcome RunRecorder::recusa(const QString &text, SaveOutcome::Kind kind)
{
    if (kind == SaveOutcome::Kind::Failed)
        dlg::error(nullptr, text);
    else
        dlg::info(nullptr, text);
    SaveOutcome o;
    o.kind = kind;
    o.message = text;
    return o;
}

// The file moved away and back, the server restarted: reopened before
// anything is written.
bool RunRecorder::conexaoPronta(QString *why)
{
    bool reaberta = false;
    return store::conexaoPronta(database(), &reaberta, why);
}

QString RunRecorder::checaNormal(const SaveRequest &r, QString *colVenc, QString *colPerd)
{
    if (r.a.codCateg == 0 && r.b.codCateg == 0)
        return QStringLiteral("Selecionar pelo menos 1 Categoria!");
    const QSqlDatabase db = database();
    for (QChar l : kLanes) {
        const SaveLane &s = r.lane(l);
        if (s.codVeiculo == 0)
            continue;
        if (!lanes::heatItems(l).contains(s.bateria))
            return QStringLiteral("Selecionar a Bateria da pista %1!").arg(l);
        if (s.codCateg == 0)
            return QStringLiteral("Selecionar a Categoria da pista %1!").arg(l);
        if (!lanes::leCategoria(db, s.codCateg).existe)
            return QStringLiteral("A categoria da pista %1 não existe mais. Selecione a categoria de novo.").arg(l);
        // A car put on the lane by a training look-up, its heat then changed
        // to a normal one, must not become a ranked run without inscription.
        if (!lanes::inscrito(db, r.codEvento, s.codCateg, s.codVeiculo))
            return QStringLiteral("Veiculo não encontrado ou não inscrito!!");
    }
    if (!vencedorDuelo(r).isNull()) {
        // The result columns are named after the duel's category; a category
        // made by hand may have none, and that must stop the save before
        // the runs are written, not after.
        const QString nome = lanes::leCategoria(db, r.a.codCateg).categoria;
        const QSet<QString> colunas = rodadas::colunasDaTabela(db);
        *colVenc = rodadas::colunaVencedor(nome);
        *colPerd = rodadas::colunaPerdedor(nome);
        if (!colunas.contains(*colVenc) || !colunas.contains(*colPerd))
            return QStringLiteral("A área de rodada não tem as colunas %1 e %2 do duelo %3.\nSalvamento abortado.")
                .arg(*colVenc, *colPerd, nome);
    }
    return QString();
}

// A re-run of a duel the round area already decided: the operator says
// whether this run's winner replaces the one recorded.
bool RunRecorder::substituiVencedor(const QSqlDatabase &db, const SaveRequest &r, QChar vencedor,
                                    const QString &colVenc)
{
    QSqlQuery q = store::exec(db,
                              QStringLiteral("select first 1 a.%1, v.placa, v.piloto from area_rodada a "
                                             "left join veiculo v on v.codigo = a.%1 where a.cod_evento=?")
                                  .arg(colVenc),
                              {r.codEvento});
    if (!q.next() || q.value(0).toInt() == 0 || q.value(0).toInt() == r.lane(vencedor).codVeiculo)
        return true;
    const SaveLane &novo = r.lane(vencedor);
    return dlg::ask(nullptr,
                    QStringLiteral("Este duelo já tem vencedor: #%1 - %2.\nSubstituir pelo vencedor desta largada, "
                                   "#%3 - %4?")
                        .arg(q.value(1).toString(), q.value(2).toString(), novo.placa, novo.piloto),
                    QStringLiteral("Duelo já decidido"));
}

namespace {
// Runs an insert ending in "returning codigo" and keeps the key it got.
void insere(const QSqlDatabase &db, const QString &statement, const QVariantList &values, QChar lane,
            const char *table, QList<StoredRow> *rows)
{
    QSqlQuery q = store::exec(db, statement + QStringLiteral(" returning codigo"), values);
    rows->append(StoredRow{lane, QLatin1String(table), q.next() ? q.value(0).toInt() : 0});
}
}  // namespace

void RunRecorder::gravaNormal(const QSqlDatabase &db, const SaveRequest &r, QChar lane, bool *desclass,
                              QList<StoredRow> *rows)
{
    const SaveLane &s = r.lane(lane);
    const LaneValues &v = s.values;
    const QDateTime now = clock_source::now();
    const QDate data = now.date();
    const QTime hora = QTime(now.time().hour(), now.time().minute(), now.time().second());
    const QString lado = lanes::sideName(lane);
    const QString status = desclassStatus(s);
    *desclass = status == QLatin1String("Desclass");
    if (*desclass)
        insere(db,
               QStringLiteral("insert into desclassicados (cod_evento, cod_categoria, cod_piloto, bateria, "
                              "tfinal, motivo) values (?, ?, ?, ?, ?, ?)"),
               {r.codEvento, s.codCateg, s.codVeiculo, cabe("DESCLASSICADOS", "BATERIA", s.bateria), v.TFINAL,
                kMotivoDesclass},
               lane, "DESCLASSICADOS", rows);
    // A category without a list rule is not a list category: 'N', never
    // empty, or the readers that keep 'N' would lose the run.
    const QString lista = s.lista.isEmpty() ? QStringLiteral("N") : s.lista;
    insere(db,
           QStringLiteral("insert into resultados (data, hora, cod_evento, cod_veiculo, cod_categoria, "
                          "lado_pista, status, reacao, tpes, tpista, tfinal, vel_parc1, vel_parc2, t100, t50, "
                          "vel_final, vel_inicial, tvel_final, lista, tpenalizacao, bateria, dial) "
                          "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
           {data, hora, r.codEvento, s.codVeiculo, s.codCateg, lado, status, v.REACAO, v.TPES, v.TPISTA,
            v.TFINAL, v.VEL_PARC1, v.VEL_PARC2, v.T100, v.T50, v.VEL_FINAL, v.VEL_INICIAL, v.TVEL_FINAL,
            lista, penalizacao(s.penalizacao), s.bateria, dialSegundos(v)},
           lane, "RESULTADOS", rows);
    const int codigo = rows->last().codigo;
    // The reason names its run, so the list of disqualifications can tell
    // whether the run still stands disqualified.
    if (*desclass)
        store::exec(db, QStringLiteral("update desclassicados set cod_resultado=? where codigo=?"),
                    {codigo, rows->at(rows->size() - 2).codigo});
    if (const int copia = shark::acompanha(db, codigo))
        rows->append(StoredRow{lane, QStringLiteral("RESULTADOS"), copia});
}

void RunRecorder::gravaTreino(const QSqlDatabase &db, const SaveRequest &r, QChar lane, QList<StoredRow> *rows)
{
    const SaveLane &s = r.lane(lane);
    const LaneValues &v = s.values;
    const QDateTime now = clock_source::now();
    const QTime hora = QTime(now.time().hour(), now.time().minute(), now.time().second());
    // The column holds whole km/h.
    const QVariant velFinal = fmt::wholeNumber(v.VEL_FINAL);
    insere(db,
           QStringLiteral("insert into result_treinos (data, hora, cod_evento, placa, veiculo, piloto, "
                          "lado_pista, status, reacao, tpes, tpista, tfinal, bateria, vel_final) "
                          "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
           {now.date(), hora, r.codEvento, cabe("RESULT_TREINOS", "PLACA", s.placa),
            cabe("RESULT_TREINOS", "VEICULO", s.veiculo), cabe("RESULT_TREINOS", "PILOTO", s.piloto),
            lanes::sideName(lane), s.status, v.REACAO, v.TPES, fmt::roundTo(v.TFINAL - v.REACAO, 3), v.TFINAL,
            lanes::kTreino, velFinal},
           lane, "RESULT_TREINOS", rows);
}

SaveOutcome RunRecorder::salvar(SaveRequest &r)
{
    if (m_log)
        m_log->add(QStringLiteral("BTN-Salvar!"));

    if (r.a.codVeiculo == r.b.codVeiculo) {
        if (r.a.codVeiculo == 0)
            return recusa(QStringLiteral("Selecionar pelo menos 1 Veiculo!"));
        return recusa(QStringLiteral("O mesmo piloto esta selecionando nas 2 pistas. \nSalvamento abortado."));
    }

    // The hub hears the statuses only of a save that passed its checks.
    QStringList validos;
    for (QChar l : kLanes) {
        SaveLane &s = r.lane(l);
        if (s.values.queimou != QLatin1String("S")) {
            s.status = kValido;
            validos << hub::valid(l);
        } else {
            s.values.TFINAL = 99.999;
        }
    }
    for (QChar l : kLanes) {
        SaveLane &s = r.lane(l);
        if (s.values.TFINAL < 1.0 && s.status != kQueimou)
            s.status = QStringLiteral("ErroF") + l;
    }
    if (r.jeep) {
        // A jeep false start costs a penalty the operator must enter.
        for (QChar l : kLanes) {
            SaveLane &s = r.lane(l);
            if (s.values.queimou != QLatin1String("S"))
                continue;
            s.status = kValido;
            if (penalizacao(s.penalizacao) == 0) {
                SaveOutcome o = recusa(QStringLiteral("O Piloto da pista %1 queimou, preencher a penalização").arg(l),
                                       SaveOutcome::Kind::NeedsPenalty);
                o.penaltyLane = l;
                return o;
            }
        }
    }

    const bool treino = ehTreino(r);
    QString colVenc, colPerd;
    if (treino) {
        bool algum = false;
        for (QChar l : kLanes)
            algum = algum || (r.lane(l).bateria == lanes::kTreino && r.lane(l).codVeiculo != 0);
        if (!algum)
            return recusa(QStringLiteral("Selecionar pelo menos 1 Veiculo!"));
    }

    QString why;
    if (!conexaoPronta(&why))
        return recusa(QStringLiteral("Não foi possível gravar a largada: o banco de dados não responde.\n%1\n"
                                     "%2; pressione Salvar (F4) de novo quando ele voltar.")
                          .arg(why, m_chave.isEmpty() ? QStringLiteral("Nada foi gravado")
                                                      : QStringLiteral("A largada será gravada uma vez só")),
                      SaveOutcome::Kind::Failed);
    QSqlDatabase db = database();
    bool desclass[2] = {false, false};
    SaveOutcome out;
    const QChar vencedor = treino ? QChar() : vencedorDuelo(r);
    bool gravaVencedor = !vencedor.isNull();
    QString posicoes[2];

    // The last commit went unanswered: did it land?
    const QString par = marcaDoPar(r);
    if (!m_chave.isEmpty()) {
        QList<StoredRow> gravadas;
        try {
            gravadas = linhasDaChave(db, m_chave);
        } catch (const VelardaError &e) {
            return recusa(QStringLiteral("Não foi possível saber se a largada anterior foi gravada: %1\n"
                                         "Pressione Salvar (F4) de novo quando o banco de dados voltar.")
                              .arg(e.message()),
                          SaveOutcome::Kind::Failed);
        }
        const bool mesmoPar = par == m_chaveDoPar;
        m_chave.clear();
        m_chaveDoPar.clear();
        if (!gravadas.isEmpty() && !mesmoPar && m_log)
            m_log->add(QStringLiteral("A largada anterior, sem resposta do banco de dados, estava gravada."));
        if (!gravadas.isEmpty() && mesmoPar) {
            dlg::info(nullptr, QStringLiteral("A largada já estava gravada: o banco de dados gravou, mas a resposta "
                                              "se perdeu na conexão. Nada foi gravado de novo."));
            if (m_log)
                m_log->add(QStringLiteral("Largada já gravada antes da falha de conexão; não gravada de novo."));
            out.rows = gravadas;
            for (int i = 0; i < 2; ++i) {
                const SaveLane &s = r.lane(kLanes[i]);
                posicoes[i] = s.posicao;
                if (treino || s.codVeiculo == 0)
                    continue;
                desclass[i] = desclassStatus(s) == QLatin1String("Desclass");
                try {
                    const QString found = lanes::posicao(db, r.codEvento, s.codCateg, s.codVeiculo);
                    if (!found.isEmpty())
                        posicoes[i] = found;
                } catch (const VelardaError &) {
                    // the place shows at the next save
                }
            }
            return conclui(r, out, validos, desclass, posicoes, vencedor);
        }
    }
    const QString chave = QUuid::createUuid().toString(QUuid::Id128);
    // One transaction for the whole action: its checks, its rows and the
    // places it reports (read before the commit, they see the new runs).
    if (!db.transaction())
        return recusa(QStringLiteral("Não foi possível gravar a largada: %1\nNada foi gravado; pressione Salvar (F4) "
                                     "de novo.")
                          .arg(db.lastError().text()),
                      SaveOutcome::Kind::Failed);
    bool confirmando = false;
    try {
        if (!treino) {
            const QString refused = checaNormal(r, &colVenc, &colPerd);
            if (!refused.isEmpty()) {
                db.rollback();
                return recusa(refused);
            }
            if (!vencedor.isNull())
                gravaVencedor = substituiVencedor(db, r, vencedor, colVenc);
        }
        // Statements are prepared inside the transaction: the driver ties a
        // prepared statement to the transaction current when it was made.
        if (!treino) {
            for (int i = 0; i < 2; ++i)
                if (r.lane(kLanes[i]).codVeiculo != 0)
                    gravaNormal(db, r, kLanes[i], &desclass[i], &out.rows);
        } else {
            for (QChar l : kLanes)
                if (r.lane(l).bateria == lanes::kTreino && r.lane(l).codVeiculo != 0)
                    gravaTreino(db, r, l, &out.rows);
        }
        if (r.jeep) {
            for (QChar l : kLanes) {
                const SaveLane &s = r.lane(l);
                if (s.codVeiculo == 0)
                    continue;
                jeep::Lane j;
                j.codEvento = r.codEvento;
                j.codVeiculo = s.codVeiculo;
                j.codCateg = s.codCateg;
                j.bateria = s.bateria;
                j.lado = lanes::sideName(l);
                j.tfinal = s.values.TFINAL;
                j.penalizacao = penalizacao(s.penalizacao);
                (l == QLatin1Char('A') ? out.somaA : out.somaB) = jeep::gravaSoma(db, j);
            }
        }
        if (gravaVencedor) {
            const int venc = r.lane(vencedor).codVeiculo;
            const int perd = r.lane(vencedor == QLatin1Char('A') ? QLatin1Char('B') : QLatin1Char('A')).codVeiculo;
            rodadas::decideDuelo(db, r.codEvento, lanes::leCategoria(db, r.a.codCateg).categoria, venc, perd);
        }
        for (int i = 0; i < 2; ++i) {
            const SaveLane &s = r.lane(kLanes[i]);
            posicoes[i] = s.posicao;
            if (s.codVeiculo != 0) {
                const QString found = lanes::posicao(db, r.codEvento, s.codCateg, s.codVeiculo);
                if (!found.isEmpty())
                    posicoes[i] = found;
            }
        }
        // Every row of the pair carries the save's key: after a commit
        // whose answer was lost, the next F4 finds out whether it landed.
        for (const char *table : kTabelasDaChave) {
            QVariantList values{chave};
            for (const StoredRow &row : out.rows)
                if (row.table == QLatin1String(table))
                    values << row.codigo;
            if (values.size() > 1)
                store::exec(db,
                            QStringLiteral("update %1 set chave_gravacao=? where codigo in (%2)")
                                .arg(QLatin1String(table), QStringLiteral("?, ").repeated(values.size() - 2)
                                                               + QLatin1Char('?')),
                            values);
        }
        confirmando = true;
        if (!confirma(db))
            throw VelardaError(db.lastError().databaseText().trimmed().isEmpty()
                                   ? db.lastError().text()
                                   : db.lastError().databaseText().trimmed());
    } catch (const VelardaError &e) {
        db.rollback();
        if (confirmando) {
            m_chave = chave;
            m_chaveDoPar = par;
            return recusa(QStringLiteral("O banco de dados não confirmou a gravação da largada: %1\n"
                                         "Ela pode ter sido gravada ou não. Pressione Salvar (F4) de novo quando ele "
                                         "voltar: a largada fica gravada uma vez só.")
                              .arg(e.message()),
                          SaveOutcome::Kind::Failed);
        }
        return recusa(QStringLiteral("Não foi possível gravar a largada: %1\nNada foi gravado; pressione Salvar (F4) "
                                     "de novo.")
                          .arg(e.message()),
                      SaveOutcome::Kind::Failed);
    }
    return conclui(r, out, validos, desclass, posicoes, vencedor);
}

// What follows a stored pair: the hub, the winner, the run log.
SaveOutcome RunRecorder::conclui(const SaveRequest &r, SaveOutcome out, const QStringList &validos,
                                 const bool desclass[2], const QString posicoes[2], QChar vencedor)
{
    out.kind = SaveOutcome::Kind::Saved;
    out.statusA = desclass[0] ? QStringLiteral("Desclass") : r.a.status;
    out.statusB = desclass[1] ? QStringLiteral("Desclass") : r.b.status;
    emit committed(r, out);
    for (const QString &m : validos)
        emit hubMessage(m);
    for (int i = 0; i < 2; ++i)
        if (desclass[i])
            emit hubMessage(hub::disqualified(kLanes[i]));
    for (int i = 0; i < 2; ++i) {
        (i == 0 ? out.posA : out.posB) = posicoes[i];
        emit hubMessage(hub::position(kLanes[i], posicoes[i]));
    }
    emit hubMessage(hub::saved(r.ladoPista));
    if (!vencedor.isNull()) {
        out.vencedor = QStringLiteral("%1 Ganhou").arg(vencedor);
        dlg::info(nullptr, out.vencedor);
    } else if (m_log && r.mataMata == QLatin1String("S") && r.mataMataA == QLatin1String("A")) {
        // The pair goes back to the end of the call list: say why.
        m_log->add(QStringLiteral("Duelo sem vencedor automático (queimada, desclassificação, tempo faltando ou "
                                  "empate): decida na Área de Rodada (GANHOU, PERDEU WO) ou corra de novo."));
    }
    if (m_log) {
        try {
            out.logFile = m_log->writeFile(QStringLiteral("log"));
            m_log->clear();
        } catch (const VelardaError &e) {
            // The run is stored; a log that cannot be written is reported
            // and kept for the next save.
            errorhook::report(e.message());
        }
    }
    emit saved();
    return out;
}
