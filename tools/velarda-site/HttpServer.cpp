/*
 * Serves HTTP/1.x pages and live WebSocket pages from a pool of worker threads, each with its own
 * epoll set and all waiting on one shared listening socket. A worker accepts connections and reads
 * bytes into each connection's input. `processa` parses one whole request, asks the configured
 * handler for a `Resposta`, and queues the reply as pieces that `escreve` sends with `sendmsg`. A
 * GET asking for an upgrade on the live path turns the connection into a live page that only
 * receives frames. `publica` wraps text in one frame, keeps it as the latest for pages opened
 * later, and wakes every worker through its eventfd to hand it on. Refused requests close after
 * the reply, some after first draining what the client still sends.
 */
#include "HttpServer.h"

#include <QCryptographicHash>
#include <arpa/inet.h>
#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <malloc.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <thread>
#include <unistd.h>
#include <unordered_map>

namespace site {

namespace {

// A request's head past this is refused: no browser or station sends one.
constexpr qsizetype kMaxCabeca = 16 * 1024;
// After refusing a body, what the client still sends is read and thrown away
// for this long before closing: closing at once would reset the connection
// and the client could lose the refusal itself.
constexpr int kDescarteMs = 2000;

// Monotonic clock, so deadlines do not jump when the wall clock is set; seconds and nanoseconds
// are both brought to milliseconds.
qint64 agoraMs()
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return qint64(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

// Reason phrase for the status line; a code not listed still gets a valid line with the generic
// word "Status".
const char *razao(int status)
{
    switch (status) {
    case 200: return "OK";
    case 101: return "Switching Protocols";
    case 302: return "Found";
    case 304: return "Not Modified";
    case 400: return "Bad Request";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 411: return "Length Required";
    case 413: return "Payload Too Large";
    case 415: return "Unsupported Media Type";
    case 429: return "Too Many Requests";
    case 431: return "Request Header Fields Too Large";
    case 500: return "Internal Server Error";
    case 501: return "Not Implemented";
    case 503: return "Service Unavailable";
    default: return "Status";
    }
}

QByteArray aparado(const QByteArray &b) { return b.trimmed(); }

// True when Accept-Encoding names gzip without q=0. The header is lowercased first, so "GZIP"
// matches. For example, "br, gzip;q=0" gives false and "gzip;q=0.5" gives true. Only the first
// gzip item decides.
bool aceitaGzip(const QByteArray &cabecalho)
{
    for (const QByteArray &item : cabecalho.toLower().split(',')) {
        const QList<QByteArray> partes = item.split(';');
        if (aparado(partes.first()) != "gzip")
            continue;
        for (qsizetype i = 1; i < partes.size(); ++i) {
            const QByteArray p = aparado(partes[i]);
            if (p.startsWith("q=") && p.mid(2).toDouble() <= 0)
                return false;
        }
        return true;
    }
    return false;
}

// If-None-Match matches when any listed tag, with a weak "W/" prefix stripped, is "*" or equals
// either the plain or the gzip tag. A cached copy of either encoding then counts as current.
bool confereEtag(const QByteArray &cabecalho, const QByteArray &a, const QByteArray &b)
{
    for (QByteArray t : cabecalho.split(',')) {
        t = aparado(t);
        if (t.startsWith("W/"))
            t = t.mid(2);
        if (t == "*" || t == a || t == b)
            return true;
    }
    return false;
}

using Quadro = std::shared_ptr<const QByteArray>;

// Http reads requests, AoVivo only receives frames, and Descarte drains input after a refusal
// until the connection closes.
struct Conexao {
    enum class Estado : quint8 { Http, AoVivo, Descarte };
    int fd = -1;
    Estado estado = Estado::Http;
    bool fechaAposEnviar = false;
    bool descartaAposEnviar = false;
    bool continuaEnviado = false;  // "100 Continue" already sent for the request being read
    Endereco cliente;
    qint64 prazo = 0;  // closed when this passes with no progress
    QByteArray entrada;
    std::vector<QByteArray> saida;  // pieces; page bodies are shared, not copied
    qsizetype enviado = 0;          // of saida.front()
    Quadro quadro;                  // live frame being sent
    qsizetype quadroEnviado = 0;
    Quadro proximo;  // the newest frame after it: a lagging page skips the ones between
    // Position in the worker's `aoVivo` vector, or -1 when not there; `fecha` keeps it in step
    // when it moves another entry into a freed slot.
    int indiceAoVivo = -1;
};

// Only their addresses matter: they tell epoll events of the listening socket and of the wake-up
// eventfd apart from `Conexao` pointers.
char marcaEscuta, marcaEvento;

// The body ends in a newline that Content-Length counts, so "erro" is sent as 5 bytes; with
// `fecha` the reply also tells the client the connection closes.
QByteArray textoSimples(int status, const char *texto, bool fecha)
{
    const QByteArray corpo = QByteArray(texto) + '\n';
    return "HTTP/1.1 " + QByteArray::number(status) + ' ' + razao(status) +
           "\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Length: " + QByteArray::number(corpo.size()) +
           (fecha ? "\r\nConnection: close" : "") + "\r\n\r\n" + corpo;
}

}  // namespace

// One unmasked WebSocket text frame: 0x81, then the length in 7 bits, or 126 plus 16 bits, or 127
// plus 64 bits, big-endian. For example, 300 bytes give 0x81, 126, 0x01, 0x2C.
QByteArray quadroTexto(const QByteArray &texto)
{
    QByteArray q;
    // Ten bytes cover the largest header: the opcode byte, the 127 marker and eight length bytes.
    q.reserve(texto.size() + 10);
    q.append(char(0x81));  // final fragment, text
    const quint64 n = quint64(texto.size());
    if (n < 126) {
        q.append(char(n));
    } else if (n < 65536) {
        q.append(char(126));
        q.append(char(n >> 8));
        q.append(char(n & 0xff));
    } else {
        q.append(char(127));
        for (int i = 7; i >= 0; --i)
            q.append(char((n >> (8 * i)) & 0xff));
    }
    q.append(texto);
    return q;
}

// One thread with its own epoll set and eventfd, owning its connections; `m` guards `novo` and
// `parar`, which other threads set.
struct HttpServer::Worker {
    HttpServer *s = nullptr;
    int ep = -1, ev = -1;
    int reserva = -1;  // a spare descriptor: lets a connection be refused when none are left
    std::thread thread;
    std::unordered_map<int, std::unique_ptr<Conexao>> conexoes;
    std::vector<Conexao *> aoVivo;
    std::vector<std::unique_ptr<Conexao>> mortos;  // freed after the current batch of events
    std::mutex m;
    // Latest frame handed over by `publica`; if several arrive before the worker wakes, only the
    // newest is kept.
    Quadro novo;
    bool parar = false;
    qint64 agora = 0;
    int fechadas = 0;  // since memory was last handed back

    // Connections still open are closed by descriptor; their `Conexao` objects go with the map's
    // unique pointers.
    ~Worker()
    {
        for (auto &c : conexoes)
            ::close(c.first);
        for (int fd : {ep, ev, reserva})
            if (fd >= 0)
                ::close(fd);
    }

    // The one-second wait timeout makes `varre` run even when no traffic arrives, so idle
    // connections still expire.
    void roda()
    {
        epoll_event evs[256];
        qint64 varredura = agoraMs();
        for (;;) {
            const int n = epoll_wait(ep, evs, 256, 1000);
            agora = agoraMs();
            for (int i = 0; i < n; ++i) {
                void *p = evs[i].data.ptr;
                if (p == &marcaEscuta) {
                    aceita();
                } else if (p == &marcaEvento) {
                    quint64 v;
                    (void)!::read(ev, &v, sizeof v);
                    Quadro q;
                    {
                        std::lock_guard<std::mutex> l(m);
                        if (parar)
                            return;
                        // Moving the frame out leaves `novo` empty, so a wake with no new frame
                        // broadcasts nothing.
                        q = std::move(novo);
                    }
                    if (q)
                        difunde(q);
                } else {
                    servico(static_cast<Conexao *>(p));
                }
            }
            // Connections closed during the batch are freed only here: a later entry of `evs` may
            // still point at one, and `servico` returns at once on its fd of -1.
            mortos.clear();
            if (agora - varredura >= 1000) {
                varredura = agora;
                varre();
            }
        }
    }

    // At most 64 accepts per wake. The listening socket is level-triggered, so connections still
    // queued after that wake a worker again.
    void aceita()
    {
        for (int i = 0; i < 64; ++i) {
            sockaddr_in6 a{};
            socklen_t l = sizeof a;
            const int fd = accept4(s->m_escuta, reinterpret_cast<sockaddr *>(&a), &l, SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (fd < 0) {
                if ((errno == EMFILE || errno == ENFILE) && reserva >= 0) {
                    // Out of descriptors: take the connection on the spare one and
                    // close it, or the listening socket stays ready forever.
                    ::close(reserva);
                    const int x = accept(s->m_escuta, nullptr, nullptr);
                    if (x >= 0)
                        ::close(x);
                    // The spare is reopened so the next shortage can be handled the same way; if
                    // the open fails, `reserva` stays -1 and the refusal is skipped from then on.
                    reserva = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
                }
                return;
            }
            const int um = 1;
            // Replies and frames go out at once rather than waiting to be coalesced with later
            // data.
            setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &um, sizeof um);
            auto c = std::make_unique<Conexao>();
            c->fd = fd;
            // An IPv6 listener reports every client as `sockaddr_in6`, and its 16 bytes are copied
            // as they are; an IPv4 listener's address is read as `sockaddr_in` and passed to
            // `Endereco::deV4`.
            if (a.sin6_family == AF_INET6) {
                std::memcpy(c->cliente.bytes.data(), &a.sin6_addr, 16);
            } else {
                sockaddr_in v4;
                std::memcpy(&v4, &a, sizeof v4);
                c->cliente = Endereco::deV4(v4.sin_addr.s_addr);
            }
            c->prazo = agora + s->m_config.ociosoMs;
            epoll_event e{};
            // Edge-triggered, so events come only on change: `servico` has to read and write until
            // EAGAIN. EPOLLOUT brings it back once a full socket drains.
            e.events = EPOLLIN | EPOLLOUT | EPOLLRDHUP | EPOLLET;
            e.data.ptr = c.get();
            if (epoll_ctl(ep, EPOLL_CTL_ADD, fd, &e) != 0) {
                ::close(fd);
                continue;
            }
            conexoes.emplace(fd, std::move(c));
            ++s->m_conexoes;
        }
    }

    // Swap-removes the connection from `aoVivo` by moving the last entry into its slot. The object
    // goes to `mortos` so pointers in the current batch stay valid. A second call is a no-op
    // because of the fd check.
    void fecha(Conexao *c)
    {
        if (c->fd < 0)
            return;
        if (c->indiceAoVivo >= 0) {
            Conexao *ultimo = aoVivo.back();
            aoVivo[size_t(c->indiceAoVivo)] = ultimo;
            ultimo->indiceAoVivo = c->indiceAoVivo;
            aoVivo.pop_back();
            c->indiceAoVivo = -1;
            --s->m_aoVivo;
        }
        const int fd = c->fd;
        ::close(fd);
        c->fd = -1;
        auto it = conexoes.find(fd);
        mortos.push_back(std::move(it->second));
        conexoes.erase(it);
        --s->m_conexoes;
        ++fechadas;
    }

    // After a failed write: true to try again at once; otherwise the socket
    // is full (wait for it) or, with *fechou, the connection is gone.
    bool deNovo(Conexao *c, bool *fechou)
    {
        if (errno == EINTR)
            return true;
        if (errno != EAGAIN && errno != EWOULDBLOCK) {
            fecha(c);
            *fechou = true;
        }
        return false;
    }

    // Writes what is waiting; false when the connection was closed.
    bool escreve(Conexao *c)
    {
        // Queued pieces go out first, up to 8 per `sendmsg`, the first one starting at `enviado`.
        // Frames are sent only once `saida` is empty, so a frame never lands inside an HTTP reply
        // such as the 101 handshake.
        while (!c->saida.empty()) {
            iovec v[8];
            int n = 0;
            for (size_t i = 0; i < c->saida.size() && n < 8; ++i, ++n) {
                const qsizetype inicio = i == 0 ? c->enviado : 0;
                v[n].iov_base = const_cast<char *>(c->saida[i].constData() + inicio);
                v[n].iov_len = size_t(c->saida[i].size() - inicio);
            }
            msghdr mh{};
            mh.msg_iov = v;
            mh.msg_iovlen = size_t(n);
            ssize_t w = sendmsg(c->fd, &mh, MSG_NOSIGNAL);
            if (w < 0) {
                bool fechou = false;
                if (deNovo(c, &fechou))
                    continue;
                return !fechou;
            }
            c->prazo = agora + s->m_config.ociosoMs;
            // Consumes pieces by the bytes written. With pieces of 100 and 50, `enviado` 40 and w
            // 80, the first piece's remaining 60 are dropped, then `enviado` becomes 20 in the
            // second.
            while (w > 0) {
                const qsizetype resta = c->saida.front().size() - c->enviado;
                if (w >= resta) {
                    w -= resta;
                    c->saida.erase(c->saida.begin());
                    c->enviado = 0;
                } else {
                    c->enviado += w;
                    w = 0;
                }
            }
        }
        if (c->estado == Conexao::Estado::AoVivo)
            std::vector<QByteArray>().swap(c->saida);  // a page may stay for hours: keep nothing spare
        // When a frame is finished, the waiting `proximo` takes its place; the loop stops when the
        // socket is full or no frame is left.
        while (c->quadro) {
            const QByteArray &q = *c->quadro;
            const ssize_t w = ::send(c->fd, q.constData() + c->quadroEnviado, size_t(q.size() - c->quadroEnviado),
                                     MSG_NOSIGNAL);
            if (w < 0) {
                bool fechou = false;
                if (deNovo(c, &fechou))
                    continue;
                return !fechou;
            }
            c->quadroEnviado += w;
            if (c->quadroEnviado == q.size()) {
                c->quadro = std::move(c->proximo);
                c->proximo.reset();
                c->quadroEnviado = 0;
            }
        }
        return true;
    }

    void difunde(const Quadro &q)
    {
        // Walking backwards means that when `escreve` closes a page, the last entry swapped into
        // its slot has already been visited, so it is neither skipped nor served twice.
        for (size_t i = aoVivo.size(); i-- > 0;) {
            Conexao *c = aoVivo[i];
            // A frame already partly sent must be finished, or the byte stream would break. The
            // new one waits in `proximo`, replacing any older waiting frame, while an unstarted
            // frame is simply swapped for the newer one.
            if (c->quadro && c->quadroEnviado > 0) {
                c->proximo = q;
                continue;
            }
            c->quadro = q;
            c->quadroEnviado = 0;
            // With output still queued (the handshake), the frame waits and `escreve` sends it
            // once the queue drains.
            if (c->saida.empty())
                escreve(c);
        }
    }

    // Only non-live connections expire here: live pages have `prazo` at LLONG_MAX and rely on
    // TCP_USER_TIMEOUT instead. A Descarte connection expires after `kDescarteMs`.
    void varre()
    {
        std::vector<Conexao *> vencidas;
        for (auto &p : conexoes)
            if (p.second->estado != Conexao::Estado::AoVivo && agora > p.second->prazo)
                vencidas.push_back(p.second.get());
        for (Conexao *c : vencidas)
            fecha(c);
        // `roda` cleared `mortos` before calling this, so the connections closed just now are
        // freed here.
        mortos.clear();
        // A grandstand that leaves at once frees thousands of small blocks the
        // allocator would otherwise keep for the next crowd.
        if (fechadas >= 1000) {
            fechadas = 0;
            if (conexoes.empty())
                decltype(conexoes)().swap(conexoes);
            // Returns free heap memory held by the allocator to the system.
            malloc_trim(0);
        }
    }

    // Reads, answers and writes until the connection has to wait.
    void servico(Conexao *c)
    {
        char buf[16384];
        for (;;) {
            // Output is flushed before anything is read. While a reply is still pending, no
            // further request is read, so requests sent ahead wait in the socket.
            if (c->fd < 0 || !escreve(c))
                return;
            if (!c->saida.empty())
                return;  // the rest goes when the socket can take it
            if (c->estado == Conexao::Estado::AoVivo) {
                // Nothing a page says is read: one that talks, or goes, is closed.
                const ssize_t r = ::recv(c->fd, buf, sizeof buf, 0);
                // r > 0 means the page sent data and 0 means it hung up; either closes it, while
                // EAGAIN means it is still silent.
                if (r >= 0 || (errno != EAGAIN && errno != EWOULDBLOCK))
                    fecha(c);
                return;
            }
            if (c->fechaAposEnviar) {
                c->fechaAposEnviar = false;
                if (!c->descartaAposEnviar) {
                    fecha(c);
                    return;
                }
                ::shutdown(c->fd, SHUT_WR);
                c->estado = Conexao::Estado::Descarte;
                c->entrada = QByteArray();
                c->prazo = agora + kDescarteMs;
            }
            if (c->estado == Conexao::Estado::Descarte) {
                for (;;) {
                    const ssize_t r = ::recv(c->fd, buf, sizeof buf, 0);
                    if (r > 0)
                        continue;
                    if (r < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
                        return;
                    fecha(c);
                    return;
                }
            }
            // The input may already hold a whole request that arrived behind the previous one, so
            // it is parsed before reading more.
            if (processa(c))
                continue;
            const ssize_t r = ::recv(c->fd, buf, sizeof buf, 0);
            if (r > 0) {
                c->entrada.append(buf, r);
                continue;
            }
            if (r < 0 && errno == EINTR)
                continue;
            if (r < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
                return;
            fecha(c);
            return;
        }
    }

    // Queues a plain refusal marked "Connection: close"; with `descarta`, `servico` drains the
    // client's unread body before closing instead of closing at once.
    void recusa(Conexao *c, int status, const char *texto, bool descarta = false)
    {
        c->saida.push_back(textoSimples(status, texto, true));
        c->fechaAposEnviar = true;
        c->descartaAposEnviar = descarta;
    }

    // One whole request from the input, answered; false when more bytes are needed.
    bool processa(Conexao *c)
    {
        // The head ends at the first blank line. A head over `kMaxCabeca`, or more than that
        // buffered with no end yet, gets 431; anything shorter waits for more bytes.
        const qsizetype fim = c->entrada.indexOf("\r\n\r\n");
        if (fim < 0 || fim > kMaxCabeca) {
            if (c->entrada.size() <= kMaxCabeca)
                return false;
            recusa(c, 431, "erro: cabecalho grande demais");
            return true;
        }
        Pedido p;
        p.cliente = c->cliente;
        const char *d = c->entrada.constData();
        qsizetype linha = c->entrada.indexOf("\r\n");
        // The request line must split by single spaces into exactly three parts: "GET /a?b
        // HTTP/1.1" gives `caminho` "/a" and `consulta` "b".
        const QList<QByteArray> partes = QByteArray::fromRawData(d, linha).split(' ');
        if (partes.size() != 3 || !partes[1].startsWith('/') || !partes[2].startsWith("HTTP/1.")) {
            recusa(c, 400, "erro: pedido mal formado");
            return true;
        }
        p.metodo = partes[0];
        const qsizetype q = partes[1].indexOf('?');
        p.caminho = q < 0 ? partes[1] : partes[1].left(q);
        if (q >= 0)
            p.consulta = partes[1].mid(q + 1);
        const bool http10 = partes[2] == "HTTP/1.0";
        qint64 tamanho = 0;
        bool temTamanho = false;
        // Each header runs from the previous CRLF to the next one and needs a colon after at least
        // one name byte; names are lowercased and values trimmed.
        while (linha < fim) {
            const qsizetype inicio = linha + 2;
            linha = c->entrada.indexOf("\r\n", inicio);
            const qsizetype dois = c->entrada.indexOf(':', inicio);
            if (dois < 0 || dois > linha || dois == inicio) {
                recusa(c, 400, "erro: cabecalho mal formado");
                return true;
            }
            QByteArray nome = QByteArray(d + inicio, dois - inicio).toLower();
            QByteArray valor = QByteArray(d + dois + 1, linha - dois - 1).trimmed();
            if (nome == "content-length") {
                bool ok = false;
                const qint64 n = valor.toLongLong(&ok);
                // Refuses non-numeric, negative or "+"-signed values and a repeated Content-Length
                // that differs; an equal repeat is accepted.
                if (!ok || n < 0 || (temTamanho && n != tamanho) || valor.startsWith('+')) {
                    recusa(c, 400, "erro: tamanho mal formado");
                    return true;
                }
                tamanho = n;
                temTamanho = true;
            } else if (nome == "transfer-encoding") {
                // Only a declared length lets a body be refused before it is read.
                recusa(c, 411, "erro: envie o tamanho do corpo", true);
                return true;
            }
            p.cabecalhos.append({std::move(nome), std::move(valor)});
        }
        // Checked after all headers, so an oversized body is refused before any of it needs to be
        // buffered.
        if (tamanho > s->m_config.maxCorpo) {
            recusa(c, 413, "erro: envio grande demais", true);
            return true;
        }
        // Head, its blank line and the body; for example, `fim` 100 and `tamanho` 20 need 124
        // bytes in the input.
        const qsizetype total = fim + 4 + qsizetype(tamanho);
        if (c->entrada.size() < total) {
            // Tells the client once per request to send its body; returning true lets `servico`
            // write this line before reading again.
            if (!c->continuaEnviado && p.cabecalho("expect").toLower() == "100-continue") {
                c->continuaEnviado = true;
                c->saida.push_back(QByteArrayLiteral("HTTP/1.1 100 Continue\r\n\r\n"));
                return true;
            }
            return false;
        }
        c->continuaEnviado = false;
        p.corpo = c->entrada.mid(fim + 4, qsizetype(tamanho));
        // Input used up exactly is replaced by a fresh array, freeing its memory; otherwise the
        // remainder stays for the next request.
        if (c->entrada.size() == total)
            c->entrada = QByteArray();
        else
            c->entrada.remove(0, total);
        c->prazo = agora + s->m_config.ociosoMs;

        const QByteArray conexao = p.cabecalho("connection").toLower();
        // HTTP/1.0 stays open only when it asks for keep-alive; 1.1 stays open unless it asks to
        // close.
        const bool mantem = http10 ? conexao.contains("keep-alive") : !conexao.contains("close");
        if (p.caminho == s->m_config.caminhoAoVivo && p.metodo == "GET" &&
            p.cabecalho("upgrade").toLower() == "websocket") {
            abreAoVivo(c, p);
            return true;
        }
        Resposta r;
        // A handler that throws or returns no page is answered with 500.
        try {
            r = s->m_atende(p);
        } catch (...) {
            r = {};
        }
        if (!r.pagina) {
            recusa(c, 500, "erro: falha interna");
            return true;
        }
        responde(c, p, r, mantem);
        return true;
    }

    // The gzip copy is sent when the page has one and the client accepts it. Its tag is the plain
    // tag with the closing quote replaced: "\"abc\"" becomes "\"abc-gz\"". A matching
    // If-None-Match on a 200 page gives a 304 with no type, length or body.
    void responde(Conexao *c, const Pedido &p, const Resposta &r, bool mantem)
    {
        const Pagina &pg = *r.pagina;
        const bool gz = !pg.gzip.isEmpty() && aceitaGzip(p.cabecalho("accept-encoding"));
        QByteArray etag = pg.etag;
        const QByteArray etagGz = pg.etag.isEmpty() ? QByteArray() : pg.etag.chopped(1) + "-gz\"";
        if (gz)
            etag = etagGz;
        const QByteArray inm = p.cabecalho("if-none-match");
        const bool naoMudou = !etag.isEmpty() && !inm.isEmpty() && pg.status == 200 && confereEtag(inm, pg.etag, etagGz);
        QByteArray h;
        h.reserve(512 + pg.cabecalhos.size() + r.extras.size());
        h += "HTTP/1.1 ";
        const int status = naoMudou ? 304 : pg.status;
        h += QByteArray::number(status);
        h += ' ';
        h += razao(status);
        h += "\r\n";
        if (!naoMudou) {
            h += "Content-Type: ";
            h += pg.tipo;
            h += "\r\nContent-Length: ";
            h += QByteArray::number((gz ? pg.gzip : pg.corpo).size());
            h += "\r\n";
            if (gz)
                h += "Content-Encoding: gzip\r\n";
        }
        // Sent whenever a gzip copy exists, so caches keep both encodings apart.
        if (!pg.gzip.isEmpty())
            h += "Vary: Accept-Encoding\r\n";
        if (!etag.isEmpty()) {
            h += "ETag: ";
            h += etag;
            h += "\r\n";
        }
        h += pg.cabecalhos;
        h += r.extras;
        if (!mantem)
            h += "Connection: close\r\n";
        else if (p.cabecalho("connection").toLower().contains("keep-alive"))
            h += "Connection: keep-alive\r\n";
        h += "\r\n";
        c->saida.push_back(std::move(h));
        // An empty body is no write: sendmsg of nothing sends nothing, forever.
        if (!naoMudou && p.metodo != "HEAD" && !(gz ? pg.gzip : pg.corpo).isEmpty())
            c->saida.push_back(gz ? pg.gzip : pg.corpo);
        if (!mantem)
            c->fechaAposEnviar = true;
    }

    // Checks the handshake headers and the live-page cap, counted across all workers through
    // `m_aoVivo`. The accept value is the base64 SHA-1 of the client's key followed by the
    // handshake's fixed GUID.
    void abreAoVivo(Conexao *c, const Pedido &p)
    {
        const QByteArray chave = p.cabecalho("sec-websocket-key");
        if (chave.isEmpty() || p.cabecalho("sec-websocket-version") != "13" ||
            !p.cabecalho("connection").toLower().contains("upgrade")) {
            recusa(c, 400, "erro: pedido de WebSocket incompleto");
            return;
        }
        if (s->m_aoVivo.load() >= s->m_config.maxAoVivo) {
            recusa(c, 503, "erro: paginas ao vivo demais");
            return;
        }
        const QByteArray aceite =
            QCryptographicHash::hash(chave + "258EAFA5-E914-47DA-95CA-C5AB0DC85B11", QCryptographicHash::Sha1).toBase64();
        c->saida.push_back("HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                           "Sec-WebSocket-Accept: " +
                           aceite + "\r\n\r\n");
        c->estado = Conexao::Estado::AoVivo;
        c->entrada = QByteArray();
        // A phone that walks off the track's Wi-Fi never says goodbye: a frame
        // it leaves unacknowledged for a minute ends the connection.
        const unsigned int minuto = 60000;
        setsockopt(c->fd, IPPROTO_TCP, TCP_USER_TIMEOUT, &minuto, sizeof minuto);
        // Live pages never expire in `varre`; only the socket timeout or the page's own close ends
        // them.
        c->prazo = LLONG_MAX;
        c->indiceAoVivo = int(aoVivo.size());
        aoVivo.push_back(c);
        ++s->m_aoVivo;
        std::lock_guard<std::mutex> l(s->m_mQuadro);
        // The newest frame so far, so a page opened mid-event shows the current state at once;
        // `escreve` sends it after the 101 reply.
        c->quadro = s->m_ultimo;
    }
};

HttpServer::HttpServer() = default;

HttpServer::~HttpServer() { para(); }

// Opens the listening socket in the family of the configured address, then binds and listens. It
// creates every worker with the listener and its own eventfd in its epoll set, and starts the
// threads only once all are built.
bool HttpServer::inicia(const Config &config, Atende atende, QString *erro)
{
    m_config = config;
    m_atende = std::move(atende);
    const bool v4 = config.endereco.protocol() == QHostAddress::IPv4Protocol;
    m_escuta = ::socket(v4 ? AF_INET : AF_INET6, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (m_escuta < 0) {
        *erro = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    const int um = 1, zero = 0;
    setsockopt(m_escuta, SOL_SOCKET, SO_REUSEADDR, &um, sizeof um);
    int rc;
    if (v4) {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(config.porta);
        a.sin_addr.s_addr = htonl(config.endereco.toIPv4Address());
        rc = ::bind(m_escuta, reinterpret_cast<sockaddr *>(&a), sizeof a);
    } else {
        // "Any" takes IPv4 clients too, as mapped addresses.
        const bool qualquer = config.endereco == QHostAddress::Any;
        setsockopt(m_escuta, IPPROTO_IPV6, IPV6_V6ONLY, qualquer ? &zero : &um, sizeof um);
        sockaddr_in6 a{};
        a.sin6_family = AF_INET6;
        a.sin6_port = htons(config.porta);
        const Q_IPV6ADDR e = qualquer ? Q_IPV6ADDR{} : config.endereco.toIPv6Address();
        std::memcpy(&a.sin6_addr, e.c, 16);
        rc = ::bind(m_escuta, reinterpret_cast<sockaddr *>(&a), sizeof a);
    }
    if (rc != 0 || ::listen(m_escuta, config.backlog) != 0) {
        *erro = QString::fromLocal8Bit(std::strerror(errno));
        ::close(m_escuta);
        m_escuta = -1;
        return false;
    }
    sockaddr_in6 a{};
    socklen_t l = sizeof a;
    getsockname(m_escuta, reinterpret_cast<sockaddr *>(&a), &l);
    // Reads back the bound port, useful when the configured one is 0; the port sits at the same
    // offset in both address structs.
    m_porta = ntohs(a.sin6_port);  // same offset in sockaddr_in

    // A thread count of 0 or less uses the machine's concurrency, with at least 2.
    const int n = config.threads > 0 ? config.threads : int(std::max(2u, std::thread::hardware_concurrency()));
    for (int i = 0; i < n; ++i) {
        auto w = std::make_unique<Worker>();
        w->s = this;
        w->ep = epoll_create1(EPOLL_CLOEXEC);
        w->ev = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
        w->reserva = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        epoll_event e{};
        // Exclusive: one thread wakes per connection, not all of them.
        e.events = EPOLLIN | EPOLLEXCLUSIVE;
        e.data.ptr = &marcaEscuta;
        epoll_ctl(w->ep, EPOLL_CTL_ADD, m_escuta, &e);
        e.events = EPOLLIN;
        e.data.ptr = &marcaEvento;
        epoll_ctl(w->ep, EPOLL_CTL_ADD, w->ev, &e);
        m_workers.push_back(std::move(w));
    }
    for (auto &w : m_workers) {
        Worker *p = w.get();
        p->thread = std::thread([p] { p->roda(); });
    }
    return true;
}

// Each worker's `parar` is set under its lock, then its eventfd is written; `roda` returns when it
// sees the flag. After the joins, the workers' destructors close their sockets, and the counters
// are reset.
void HttpServer::para()
{
    for (auto &w : m_workers) {
        {
            std::lock_guard<std::mutex> l(w->m);
            w->parar = true;
        }
        const quint64 um = 1;
        (void)!::write(w->ev, &um, sizeof um);
    }
    for (auto &w : m_workers)
        if (w->thread.joinable())
            w->thread.join();
    m_workers.clear();
    if (m_escuta >= 0)
        ::close(m_escuta);
    m_escuta = -1;
    m_aoVivo = 0;
    m_conexoes = 0;
}

// The frame is built once and shared by every worker and page. `m_ultimo` keeps it for pages that
// open later.
void HttpServer::publica(const QByteArray &texto)
{
    const Quadro q = std::make_shared<const QByteArray>(quadroTexto(texto));
    {
        std::lock_guard<std::mutex> l(m_mQuadro);
        m_ultimo = q;
    }
    for (auto &w : m_workers) {
        {
            std::lock_guard<std::mutex> l(w->m);
            w->novo = q;
        }
        const quint64 um = 1;
        (void)!::write(w->ev, &um, sizeof um);
    }
}

}  // namespace site
