#pragma once

#include "platform/core/Currency.h"
#include "platform/core/ErroLocalizado.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

class QSerialPort;

// What the scale refused or could not do: the port would not open, no answer in
// time, or an answer that is not a weight. The message is for the cashier.
class ErroBalanca : public ErroLocalizado
{
public:
    using ErroLocalizado::ErroLocalizado;
};

// The checkout scale on a serial port.
//
// The caller sets the port and the line (9600 baud, 8 data bits, no parity,
// 1 stop bit, no handshake by default), the log file, activates it, reads the
// weight and frees it. Reading is synchronous: LePeso waits for the answer up
// to the time-out it is given.
//
// The protocol, the same for every model of the settings list:
//   request  ENQ (0x05), one byte;
//   answer   STX (0x02), the weight field, ETX (0x03).
//   The weight field is 5 or 6 ASCII digits: the weight in grams, that is
//   kilograms with three implied decimals ("01234" = 1,234 kg). Three fixed
//   fields report a state instead of a weight: "IIIII" the weight is not stable
//   yet, "NNNNN" above the scale's capacity, "SSSSS" below zero.
//   Bytes that arrive before STX are ignored (line noise, the tail of an older
//   answer); the input waiting before the request is discarded. Anything else
//   between STX and ETX is an error, never a weight of zero.
//
// Log: every activation, request, answer (bytes in hex) and error is appended
// to the log file as "dd/MM/yyyy HH:mm:ss.zzz - text"; a log that cannot be
// written does not stop the reading.
class TBalanca
{
public:
    TBalanca();
    ~TBalanca();
    TBalanca(const TBalanca &) = delete;
    TBalanca &operator=(const TBalanca &) = delete;

    enum class Paridade { Nenhuma, Par, Impar };
    enum class ControleFluxo { Nenhum, Hardware, Software };

    // Model index of the settings list (informative: all speak the protocol above).
    int Modelo = 0;
    // The serial device ("/dev/ttyUSB0", "/dev/ttyS0").
    QString Porta;
    int BaudRate = 9600;
    int DataBits = 8;
    int StopBits = 1;
    Paridade Paridade_ = Paridade::Nenhuma;
    ControleFluxo Fluxo = ControleFluxo::Nenhum;
    // Where the log goes; empty: no log.
    QString ArquivoLog;
    // Continuous monitoring is not offered: the weight is read on request only.
    bool MonitorarBalanca = false;

    // Opens the port with the settings above; ErroBalanca when it cannot.
    void Ativar();
    // Closes the port (nothing when it is closed).
    void Desativar();
    bool Ativo() const;

    // Asks for the weight and waits for the answer up to `tempoLimiteMs`.
    // ErroBalanca on time-out, a state answer or a garbled answer.
    Currency LePeso(int tempoLimiteMs = 3000);
    // The last weight LePeso returned (0 before the first).
    Currency UltimoPesoLido() const { return m_ultimo; }

    static constexpr char ENQ = 0x05;
    static constexpr char STX = 0x02;
    static constexpr char ETX = 0x03;

    // The weight of one answer's field (the bytes between STX and ETX);
    // ErroBalanca for a state or anything that is not 5 or 6 digits.
    static Currency InterpretaCampo(const QByteArray &campo);

private:
    void registra(const QString &texto);

    std::unique_ptr<QSerialPort> m_porta;
    Currency m_ultimo;
};
