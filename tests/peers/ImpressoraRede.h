#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <condition_variable>
#include <mutex>
#include <thread>

// A network receipt printer for tests: listens on 127.0.0.1 at a free port, as a
// printer does on port 9100, and keeps the bytes of every connection as one job.
class ImpressoraRede
{
public:
    ImpressoraRede();
    ~ImpressoraRede();
    ImpressoraRede(const ImpressoraRede &) = delete;
    ImpressoraRede &operator=(const ImpressoraRede &) = delete;

    quint16 porta() const { return m_porta; }
    // The printer setting that reaches it: "socket://127.0.0.1:<port>".
    QString endereco() const;
    // Waits until `n` jobs have been received (false after `ms`).
    bool espera(int n, int ms = 5000);
    // The jobs received so far, oldest first.
    QList<QByteArray> trabalhos();
    // Connections accepted so far (finished or not).
    int conexoes();

private:
    void laco();

    int m_escuta = -1;
    int m_parar[2] = {-1, -1};
    quint16 m_porta = 0;
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_cond;
    QList<QByteArray> m_trabalhos;
    int m_conexoes = 0;
};
