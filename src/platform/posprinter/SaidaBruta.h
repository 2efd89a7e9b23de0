#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <stdexcept>

namespace posprinter {

// A raw output that failed; the message says where and why (Portuguese).
class ErroSaida : public std::runtime_error
{
public:
    explicit ErroSaida(const QString &mensagem)
        : std::runtime_error(mensagem.toStdString())
    {
    }
    QString mensagem() const { return QString::fromStdString(what()); }
};

// Where a receipt's bytes go, untouched, as one job. abre() reaches the printer
// (and fails when it cannot), envia() hands it the whole job and finishes it.
// Both throw ErroSaida.
class SaidaBruta
{
public:
    virtual ~SaidaBruta() = default;
    virtual void abre() = 0;
    virtual void envia(const QByteArray &dados) = 0;
};

// The output named by a receipt printer setting:
//   "socket://host[:port]" or "tcp://host[:port]"  a network printer (port 9100
//                                                   when none is given);
//   "/dev/..."                                      a device file (must exist);
//   "file:path" or "file://path"                    a file, each job appended;
//   anything else                                   a print queue of the system,
//                                                   sent as a raw job with
//                                                   `lp -d <name> -o raw`, the
//                                                   name passed as one argument
//                                                   (no shell in between).
// Time-outs in milliseconds for the network and the queue.
std::unique_ptr<SaidaBruta> criaSaida(const QString &destino, int tempoLimiteMs = 10000);

// The print queues known to the system (the same list the print dialogs show).
QStringList impressorasInstaladas();

// The other outputs a receipt printer can be given, for the operator to pick
// and complete: the printer device files of this machine (under `pastaDev`,
// normally "/dev": usb/lp*, lp*), then a network address and a file in the
// forms criaSaida reads ("socket://192.168.0.100:9100", "file:cupom.prn").
QStringList saidasDiretas(const QString &pastaDev = QStringLiteral("/dev"));

} // namespace posprinter
