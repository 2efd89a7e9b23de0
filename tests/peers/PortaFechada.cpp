/*
 * Binds a loopback TCP socket to port 0, so that the system picks a free port, and reads that port
 * back from the socket.
 */
#include "peers/PortaFechada.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

int socketLocal(quint16 &porta)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        throw std::runtime_error("socket");
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = 0;
    socklen_t n = sizeof a;
    if (::bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0
        || ::getsockname(fd, reinterpret_cast<sockaddr *>(&a), &n) != 0) {
        ::close(fd);
        throw std::runtime_error("bind");
    }
    // The socket address holds the port in network byte order, hence the conversion.
    porta = ntohs(a.sin_port);
    return fd;
}

PortaFechada::~PortaFechada()
{
    ::close(m_socket);
}
