#pragma once
// Rendered pages kept by address, each tied to the station database whose
// records it shows (`conta`: the site's number for it, c= in the address). A
// post from a database makes that database's pages and the start page (which
// lists every database) stale; nothing else. Pages are read from many
// threads; a page rendered from data that changed meanwhile is not kept.

#include "HttpTypes.h"

#include <QByteArray>
#include <QHash>
#include <memory>
#include <shared_mutex>

namespace site {

class PageCache {
public:
    static constexpr int kTodas = 0;  // the start page: stale after any post
    explicit PageCache(qsizetype maxBytes = 64 * 1024 * 1024) : m_max(maxBytes) {}

    std::shared_ptr<const Pagina> pega(const QByteArray &chave) const;
    // The generation to read before rendering a page of `conta`, and to hand to guarda().
    quint64 geracao(int conta) const;
    void guarda(const QByteArray &chave, int conta, quint64 geracao, std::shared_ptr<const Pagina> p);
    // A post changed `conta`'s records.
    void muda(int conta);
    void limpa();
    int tamanho() const;

private:
    struct Entrada {
        std::shared_ptr<const Pagina> pagina;
        int conta = 0;
        quint64 geracao = 0;
    };
    quint64 geracaoSemTrava(int conta) const;

    mutable std::shared_mutex m_m;
    QHash<QByteArray, Entrada> m_paginas;
    QHash<int, quint64> m_geracoes;
    quint64 m_global = 0;
    qsizetype m_bytes = 0;
    qsizetype m_max;
};

}  // namespace site
