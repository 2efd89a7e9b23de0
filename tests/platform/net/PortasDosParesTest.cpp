// The local peers the tests talk to keep their ports to themselves: test programs run
// side by side, and a socket of another one bound beside a peer (even one asking to
// share the port) would take part of its connections and answer in its place.
#include "peers/ApiFalsa.h"
#include "peers/ImpressoraRede.h"
#include "peers/PortaFechada.h"
#include "peers/SefazFalsa.h"
#include "peers/SmtpTeste.h"
#include "peers/TlsLocal.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <memory>

namespace {

// The errno of binding 127.0.0.1:`porta` with a socket that asks to share it
// (SO_REUSEADDR and SO_REUSEPORT, as another program's server may); 0 when it got in.
int ligaCompartilhando(int porta)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return errno;
    const int sim = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &sim, sizeof sim);
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEPORT, &sim, sizeof sim);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(quint16(porta));
    const int r = ::bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0 ? 0 : errno;
    ::close(fd);
    return r;
}

TEST(PortasDosPares, NoOtherSocketBindsBesideALocalPeer)
{
    const TlsLocal &tls = TlsLocal::compartilhado();
    // Each peer started, held by the pointer returned, its port in `porta`.
    struct Caso {
        const char *nome;
        std::function<std::shared_ptr<void>(int &porta)> inicia;
    };
    const Caso casos[] = {
        {"ApiFalsa",
         [&](int &porta) {
             auto p = std::make_shared<ApiFalsa>(tls);
             porta = p->porta();
             return std::shared_ptr<void>(p);
         }},
        {"SefazFalsa",
         [&](int &porta) {
             auto p = std::make_shared<SefazFalsa>(SefazFalsa::Opcoes{tls.certificado, tls.chave, tls.ca});
             porta = p->porta();
             return std::shared_ptr<void>(p);
         }},
        {"SmtpTeste",
         [&](int &porta) {
             auto p = std::make_shared<SmtpTeste>(tls, QStringLiteral("u@trovex.test"), QStringLiteral("s"));
             porta = p->porta();
             return std::shared_ptr<void>(p);
         }},
        {"ImpressoraRede",
         [](int &porta) {
             auto p = std::make_shared<ImpressoraRede>();
             porta = p->porta();
             return std::shared_ptr<void>(p);
         }},
        {"PortaFechada",
         [](int &porta) {
             auto p = std::make_shared<PortaFechada>();
             porta = p->porta();
             return std::shared_ptr<void>(p);
         }},
    };
    for (const Caso &c : casos) {
        int porta = 0;
        const std::shared_ptr<void> par = c.inicia(porta);
        ASSERT_GT(porta, 0) << c.nome;
        EXPECT_EQ(ligaCompartilhando(porta), EADDRINUSE) << c.nome;
    }
}

} // namespace
