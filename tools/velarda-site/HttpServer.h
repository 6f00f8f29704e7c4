#pragma once
// The site's HTTP/1.1 server: a few threads, each with its own epoll set,
// sharing one listening socket. Keep-alive; a request is handed to the
// routes only whole; a body over the limit is refused from its headers,
// before any of it is read; a connection idle past the time-out is closed.
// The live page's WebSocket is served here too: one frame per change, the
// same bytes for every page.

#include "HttpTypes.h"

#include <QHostAddress>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace site {

class HttpServer {
public:
    using Atende = std::function<Resposta(const Pedido &)>;

    struct Config {
        QHostAddress endereco = QHostAddress::Any;
        quint16 porta = 0;          // 0: any free port
        int threads = 0;            // 0: one per core
        int backlog = 1024;         // a crowd arriving at once is queued, not dropped
        qsizetype maxCorpo = 16 * 1024;
        int ociosoMs = 15000;       // a connection with no request in progress this long is closed
        int maxAoVivo = 20000;      // open live pages
        QByteArray caminhoAoVivo = "/ao-vivo/ws";
    };

    HttpServer();
    ~HttpServer();
    HttpServer(const HttpServer &) = delete;
    HttpServer &operator=(const HttpServer &) = delete;

    // Listens and starts the threads; `atende` is called on them. False with *erro.
    bool inicia(const Config &config, Atende atende, QString *erro);
    void para();
    quint16 porta() const { return m_porta; }

    // The live page's message: every open page gets it now, a page opened
    // later gets the newest one. A page that lags gets only the newest.
    void publica(const QByteArray &texto);
    int aoVivo() const { return m_aoVivo.load(); }
    int conexoes() const { return m_conexoes.load(); }

    struct Worker;

private:
    Config m_config;
    Atende m_atende;
    int m_escuta = -1;
    quint16 m_porta = 0;
    std::vector<std::unique_ptr<Worker>> m_workers;
    std::atomic<int> m_aoVivo{0};
    std::atomic<int> m_conexoes{0};
    std::mutex m_mQuadro;
    std::shared_ptr<const QByteArray> m_ultimo;  // the newest live frame
    friend struct Worker;
};

// The WebSocket frame of one text message, as a server sends it (unmasked).
QByteArray quadroTexto(const QByteArray &texto);

}  // namespace site
