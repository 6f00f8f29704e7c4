/*
 * Holds the bracket rules of the round area as pure functions over car codes: the position and
 * duel column names, the pairs each round races, the places after a round and how a duel was
 * decided. Positions are vectors indexed 1 to kPosicoes, read from a row by posicoes and
 * vencedores, and resultado and pendentes consume them. Every loop over duels goes through
 * primeirasDoPar, so the pairing is defined in one place.
 */
#include "RegrasRodada.h"

#include <algorithm>

namespace rodadas {

QString prefixoRank() { return QStringLiteral("INI_"); }
QString prefixoRodada(int rodada) { return QStringLiteral("ROD%1_").arg(rodada); }
QString prefixoFinal() { return QStringLiteral("FIM_"); }

QString colunaPosicao(const QString &prefixo, int posicao) { return prefixo + QString::number(posicao); }

QVector<int> primeirasDoPar(int rodada)
{
    QVector<int> out;
    const bool impar = rodada % 2 == 1;
    // Odd rounds start at 2 and stop at 18, giving pairs 2-3 to 18-19; even rounds give 1, 3, …
    // 19.
    for (int p = impar ? 2 : 1; p + 1 <= (impar ? kPosicoes - 1 : kPosicoes); p += 2)
        out << p;
    return out;
}

int parDaPosicao(int rodada, int posicao)
{
    for (int p : primeirasDoPar(rodada))
        if (posicao == p || posicao == p + 1)
            return p;
    // Returns 0 for positions 1 and 20 in odd rounds, and for any position outside 1 to 20.
    return 0;
}

QString nomeDuelo(int rodada, int primeira)
{
    return QStringLiteral("ROD%1 %2X%3").arg(rodada).arg(primeira).arg(primeira + 1);
}

QString siglaDuelo(int rodada, int par) { return QStringLiteral("R%1R%2").arg(rodada).arg(par); }

QString painelDuelo(int primeira) { return QStringLiteral("%1X%2").arg(primeira).arg(primeira + 1); }

namespace {
QString sufixo(const QString &categoria)
{
    // Trims, upper-cases and turns spaces into underscores, so "rod1 2x3" becomes ROD1_2X3 and its
    // winner column is VENC_ROD1_2X3.
    return categoria.trimmed().toUpper().replace(QLatin1Char(' '), QLatin1Char('_'));
}
}  // namespace

QString colunaVencedor(const QString &categoria) { return QStringLiteral("VENC_") + sufixo(categoria); }
QString colunaPerdedor(const QString &categoria) { return QStringLiteral("PERD_") + sufixo(categoria); }

QStringList colunasDaArea()
{
    QStringList out;
    QStringList prefixos{prefixoRank()};
    for (int r = 1; r <= kRodadas; ++r)
        prefixos << prefixoRodada(r);
    prefixos << prefixoFinal();
    for (const QString &prefixo : prefixos)
        for (int n = 1; n <= kPosicoes; ++n)
            out << colunaPosicao(prefixo, n);
    // Winners come before losers, and rounds go in the order 1, 3, 2, 4, so within each group the
    // odd rounds' duels come first.
    for (bool vencedor : {true, false})
        for (int r : {1, 3, 2, 4})
            for (int p : primeirasDoPar(r))
                out << (vencedor ? colunaVencedor(nomeDuelo(r, p)) : colunaPerdedor(nomeDuelo(r, p)));
    return out;
}

Posicoes resultado(int rodada, const Posicoes &antes, const Vencedores &vencedores)
{
    Posicoes depois = antes;
    // Resizing pads a short input with zeros so at(p + 1) never reads past the end; a longer input
    // is cut at index 20.
    depois.resize(kPosicoes + 1);
    for (int p : primeirasDoPar(rodada)) {
        const int c1 = depois.at(p), c2 = depois.at(p + 1);
        const int venc = vencedorValido(c1, c2, vencedores.value(p));
        if (venc == 0)
            continue;
        depois[p] = venc;
        // The loser takes the lower place: with 7 at place 2, 9 at place 3 and winner 9, place 2
        // becomes 9 and place 3 becomes 7.
        depois[p + 1] = venc == c1 ? c2 : c1;
    }
    return depois;
}

int vencedorValido(int carro1, int carro2, int vencedor)
{
    if (carro1 <= 0 || carro2 <= 0 || vencedor <= 0)
        return 0;
    return vencedor == carro1 || vencedor == carro2 ? vencedor : 0;
}

QVector<int> pendentes(int rodada, const Posicoes &posicoes, const Vencedores &vencedores)
{
    QVector<int> out;
    for (int p : primeirasDoPar(rodada)) {
        const int c1 = posicoes.value(p), c2 = posicoes.value(p + 1);
        if (c1 > 0 && c2 > 0 && vencedorValido(c1, c2, vencedores.value(p)) == 0)
            out << p;
    }
    return out;
}

QString nomeDaEtapa(int etapa)
{
    return etapa == kRankFinal ? QStringLiteral("RANK FINAL") : QStringLiteral("RODADA %1").arg(etapa);
}

Posicoes posicoes(const QHash<QString, int> &linha, const QString &prefixo)
{
    Posicoes out(kPosicoes + 1, 0);
    for (int n = 1; n <= kPosicoes; ++n)
        out[n] = std::max(0, linha.value(colunaPosicao(prefixo, n)));
    return out;
}

Vencedores vencedores(const QHash<QString, int> &linha, int rodada)
{
    Vencedores out;
    for (int p : primeirasDoPar(rodada))
        out.insert(p, linha.value(colunaVencedor(nomeDuelo(rodada, p))));
    return out;
}

bool marcaVencedor(int carroNaPosicao, int vencedorDoDuelo)
{
    return carroNaPosicao > 0 && carroNaPosicao == vencedorDoDuelo;
}

Modo modoDoDuelo(const QHash<QString, int> &linha, const QString &duelo, const QVector<Nota> &notas)
{
    const QString nome = duelo.trimmed().toUpper();
    const int venc = linha.value(colunaVencedor(nome)), perd = linha.value(colunaPerdedor(nome));
    // A duel with no recorded winner is pending whatever its notes say; otherwise it counts as
    // decided by time unless a note matches.
    Modo modo = venc > 0 ? Modo::Tempo : Modo::Pendente;
    if (venc <= 0)
        return modo;
    for (const Nota &n : notas) {
        if (n.duelo.trimmed().toUpper() != nome)
            continue;
        // Each matching note overrides the one before; a note naming other cars resets the mode to
        // Tempo, and any mode other than WO counts as Manual.
        if (n.vencedor == venc && n.perdedor == perd)
            modo = n.modo.trimmed() == QLatin1String("WO") ? Modo::WO : Modo::Manual;
        else
            modo = Modo::Tempo;
    }
    return modo;
}

}  // namespace rodadas
