#pragma once

#include <QtGlobal>

// A TCP socket bound to 127.0.0.1 on a port the system picks, not listening yet, with
// no option that lets another socket bind the same port; `porta` gets the port.
// Throws std::runtime_error when the system gives none.
int socketLocal(quint16 &porta);

// A port of 127.0.0.1 where connections are refused, kept so while the object lives:
// it holds a socket bound to the port that never listens. A port merely found free
// and let go may be taken at once by another program running beside the test, which
// would then answer in place of the refusal; a port held bound cannot be.
class PortaFechada
{
public:
    PortaFechada() : m_socket(socketLocal(m_porta)) {}
    ~PortaFechada();
    PortaFechada(const PortaFechada &) = delete;
    PortaFechada &operator=(const PortaFechada &) = delete;

    quint16 porta() const { return m_porta; }

private:
    quint16 m_porta = 0;
    int m_socket = -1;
};
