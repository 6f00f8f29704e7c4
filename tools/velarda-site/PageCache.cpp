#include "PageCache.h"

#include <mutex>

namespace site {

quint64 PageCache::geracaoSemTrava(int conta) const
{
    // The start page follows every account; an account's pages follow only it.
    return conta == kTodas ? m_global : m_geracoes.value(conta, 0);
}

quint64 PageCache::geracao(int conta) const
{
    std::shared_lock l(m_m);
    return geracaoSemTrava(conta);
}

std::shared_ptr<const Pagina> PageCache::pega(const QByteArray &chave) const
{
    std::shared_lock l(m_m);
    const auto it = m_paginas.constFind(chave);
    if (it == m_paginas.constEnd() || it->geracao != geracaoSemTrava(it->conta))
        return {};
    return it->pagina;
}

void PageCache::guarda(const QByteArray &chave, int conta, quint64 geracao, std::shared_ptr<const Pagina> p)
{
    std::unique_lock l(m_m);
    if (geracao != geracaoSemTrava(conta))
        return;
    const qsizetype tam = p->corpo.size() + p->gzip.size() + chave.size();
    if (m_bytes + tam > m_max) {
        // Addresses are endless (every search, every wrong number): past the
        // bound start over rather than track which page is least wanted.
        m_paginas.clear();
        m_bytes = 0;
    }
    auto it = m_paginas.find(chave);
    if (it != m_paginas.end())
        m_bytes -= it->pagina->corpo.size() + it->pagina->gzip.size() + chave.size();
    m_paginas.insert(chave, Entrada{std::move(p), conta, geracao});
    m_bytes += tam;
}

void PageCache::muda(int conta)
{
    std::unique_lock l(m_m);
    ++m_geracoes[conta];
    ++m_global;
}

void PageCache::limpa()
{
    std::unique_lock l(m_m);
    m_paginas.clear();
    m_bytes = 0;
    for (auto it = m_geracoes.begin(); it != m_geracoes.end(); ++it)
        ++it.value();
    ++m_global;
}

int PageCache::tamanho() const
{
    std::shared_lock l(m_m);
    return int(m_paginas.size());
}

}  // namespace site
