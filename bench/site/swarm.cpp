// Many live pages in a process of their own (each side of a fan-out needs
// its own descriptors): opens WebSocket connections to a port and reports
// when the last of them has received a marked message. Driven by lines on
// stdin, answered on stdout:
//   abre N PORTA      -> pronto K           (K connections upgraded)
//   espera MARCA MS   -> armado, then fim NS (monotonic time of the last
//                        arrival) or falta K (K still without it after MS)
//   fecha             -> fechado

#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <iostream>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <string>
#include <sys/epoll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace {

long long agoraNs()
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (long long)t.tv_sec * 1000000000LL + t.tv_nsec;
}

struct Pagina {
    int fd = -1;
    int fase = 0;  // 0 connecting, 1 handshake sent, 2 open, -1 failed
    std::string resto;
    bool viu = false;
};

std::vector<Pagina> paginas;
int ep = -1;

void abre(int n, int porta)
{
    const std::string pedido = "GET /ao-vivo/ws HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\n"
                               "Connection: Upgrade\r\nSec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n"
                               "Sec-WebSocket-Version: 13\r\n\r\n";
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(uint16_t(porta));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    size_t inicio = paginas.size();
    paginas.resize(inicio + size_t(n));
    int abertas = 0, emCurso = 0;
    size_t proxima = inicio;
    epoll_event evs[512];
    const long long limite = agoraNs() + 60LL * 1000000000LL;
    while ((abertas + emCurso < n || emCurso > 0) && agoraNs() < limite) {
        // A few hundred handshakes at a time: a burst of SYNs past the
        // listening queue would only measure the kernel's retry timer.
        while (emCurso < 256 && proxima < paginas.size()) {
            Pagina &p = paginas[proxima];
            p.fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
            connect(p.fd, reinterpret_cast<sockaddr *>(&a), sizeof a);
            epoll_event e{};
            e.events = EPOLLIN | EPOLLOUT;
            e.data.u64 = proxima;
            epoll_ctl(ep, EPOLL_CTL_ADD, p.fd, &e);
            ++emCurso;
            ++proxima;
        }
        if (emCurso == 0)
            break;
        const int k = epoll_wait(ep, evs, 512, 1000);
        for (int i = 0; i < k; ++i) {
            Pagina &p = paginas[evs[i].data.u64];
            if (p.fase == 0 && (evs[i].events & EPOLLOUT)) {
                int erro = 0;
                socklen_t l = sizeof erro;
                getsockopt(p.fd, SOL_SOCKET, SO_ERROR, &erro, &l);
                if (erro || send(p.fd, pedido.data(), pedido.size(), MSG_NOSIGNAL) != ssize_t(pedido.size())) {
                    p.fase = -1;
                    --emCurso;
                    epoll_ctl(ep, EPOLL_CTL_DEL, p.fd, nullptr);
                    continue;
                }
                p.fase = 1;
                epoll_event e{};
                e.events = EPOLLIN;
                e.data.u64 = evs[i].data.u64;
                epoll_ctl(ep, EPOLL_CTL_MOD, p.fd, &e);
            } else if (p.fase == 1 && (evs[i].events & (EPOLLIN | EPOLLHUP | EPOLLERR))) {
                char b[4096];
                const ssize_t r = recv(p.fd, b, sizeof b, 0);
                if (r <= 0) {
                    p.fase = -1;
                    --emCurso;
                    epoll_ctl(ep, EPOLL_CTL_DEL, p.fd, nullptr);
                    continue;
                }
                p.resto.append(b, size_t(r));
                if (p.resto.find("\r\n\r\n") != std::string::npos) {
                    p.fase = p.resto.compare(0, 12, "HTTP/1.1 101") == 0 ? 2 : -1;
                    std::string().swap(p.resto);
                    --emCurso;
                    abertas += p.fase == 2;
                }
            } else if (p.fase == 2) {
                char b[4096];
                while (recv(p.fd, b, sizeof b, 0) > 0) {
                }
            }
        }
    }
    int ok = 0;
    for (const Pagina &p : paginas)
        ok += p.fase == 2;
    std::printf("pronto %d\n", ok);
    std::fflush(stdout);
}

void espera(const std::string &marca, int ms)
{
    int faltam = 0;
    for (Pagina &p : paginas) {
        p.viu = false;
        p.resto.clear();
        faltam += p.fase == 2;
    }
    std::printf("armado\n");
    std::fflush(stdout);
    long long ultimo = 0;
    const long long limite = agoraNs() + (long long)ms * 1000000LL;
    epoll_event evs[512];
    char b[16384];
    while (faltam > 0 && agoraNs() < limite) {
        const int k = epoll_wait(ep, evs, 512, 100);
        const long long t = agoraNs();
        for (int i = 0; i < k; ++i) {
            Pagina &p = paginas[evs[i].data.u64];
            for (;;) {
                const ssize_t r = recv(p.fd, b, sizeof b, MSG_DONTWAIT);
                if (r <= 0)
                    break;
                if (p.viu || p.fase != 2)
                    continue;
                // The marker may straddle two reads: keep the tail of the last one.
                p.resto.append(b, size_t(r));
                if (p.resto.find(marca) != std::string::npos) {
                    p.viu = true;
                    --faltam;
                    ultimo = t;
                }
                if (p.resto.size() > marca.size())
                    p.resto.erase(0, p.resto.size() - marca.size());
            }
        }
    }
    if (faltam == 0)
        std::printf("fim %lld\n", ultimo);
    else
        std::printf("falta %d\n", faltam);
    std::fflush(stdout);
}

void fecha()
{
    for (Pagina &p : paginas)
        if (p.fd >= 0)
            close(p.fd);
    paginas.clear();
    std::printf("fechado\n");
    std::fflush(stdout);
}

}  // namespace

int main()
{
    rlimit r;
    if (getrlimit(RLIMIT_NOFILE, &r) == 0) {
        r.rlim_cur = r.rlim_max;
        setrlimit(RLIMIT_NOFILE, &r);
    }
    ep = epoll_create1(0);
    std::string cmd;
    while (std::cin >> cmd) {
        if (cmd == "abre") {
            int n, porta;
            std::cin >> n >> porta;
            abre(n, porta);
        } else if (cmd == "espera") {
            std::string marca;
            int ms;
            std::cin >> marca >> ms;
            espera(marca, ms);
        } else if (cmd == "fecha") {
            fecha();
        }
    }
    return 0;
}
