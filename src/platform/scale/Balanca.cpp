/*
 * Reads a weight from a scale over a serial port, one request at a time, and logs the exchange.
 * Ativar opens and configures the port, LePeso sends the request byte and collects bytes until a
 * whole frame is there, and InterpretaCampo turns the frame's field into kilograms or an
 * ErroBalanca. The open port object is the shared state: LePeso refuses to run without it, and
 * Desativar, also run by the destructor, drops it.
 */
#include "platform/scale/Balanca.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QFile>
#include <QSerialPort>

namespace {

QString hex(const QByteArray &b)
{
    return QString::fromLatin1(b.toHex(' ').toUpper());
}

} // namespace

TBalanca::TBalanca() = default;

TBalanca::~TBalanca()
{
    Desativar();
}

bool TBalanca::Ativo() const
{
    return m_porta && m_porta->isOpen();
}

// Opens and closes the file for each line, so a line is handed over before the next step runs and
// a changed ArquivoLog takes effect at once.
void TBalanca::registra(const QString &texto)
{
    if (ArquivoLog.isEmpty())
        return;
    QFile f(ArquivoLog);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        return;
    f.write((QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss.zzz")) + QStringLiteral(" - ")
             + texto + QLatin1Char('\n'))
                .toUtf8());
}

// Starts by closing any port still open, so calling it again applies changed settings. Whichever
// step fails, m_porta is null when the exception leaves, and Ativo answers false.
void TBalanca::Ativar()
{
    Desativar();
    if (Porta.trimmed().isEmpty()) {
        registra(QStringLiteral("Porta da balança não configurada"));
        throw ErroBalanca(QStringLiteral("Porta da balança não configurada!"));
    }
    m_porta = std::make_unique<QSerialPort>();
    m_porta->setPortName(Porta);
    // For the log only; the default settings give "9600 8N1".
    const QString linha = QStringLiteral("%1 %2%3%4").arg(BaudRate).arg(DataBits)
                              .arg(Paridade_ == Paridade::Nenhuma ? QLatin1Char('N')
                                   : Paridade_ == Paridade::Par   ? QLatin1Char('E')
                                                                  : QLatin1Char('O'))
                              .arg(StopBits);
    registra(QStringLiteral("Ativar modelo %1 na porta %2 (%3)").arg(Modelo).arg(Porta, linha));
    if (!m_porta->open(QIODevice::ReadWrite)) {
        // The reason is copied first because it comes from the port object, which the next line
        // destroys.
        const QString motivo = m_porta->errorString();
        m_porta.reset();
        registra(QStringLiteral("Falha ao abrir a porta: ") + motivo);
        throw ErroBalanca(QStringLiteral("Não foi possível abrir a porta da balança \"%1\": %2").arg(Porta, motivo));
    }
    // The chain stops at the first setting refused, so errorString tells about that one. A
    // StopBits other than 2 means one stop bit.
    const bool ok = m_porta->setBaudRate(BaudRate)
                    && m_porta->setDataBits(static_cast<QSerialPort::DataBits>(DataBits))
                    && m_porta->setStopBits(StopBits == 2 ? QSerialPort::TwoStop : QSerialPort::OneStop)
                    && m_porta->setParity(Paridade_ == Paridade::Nenhuma ? QSerialPort::NoParity
                                          : Paridade_ == Paridade::Par   ? QSerialPort::EvenParity
                                                                         : QSerialPort::OddParity)
                    && m_porta->setFlowControl(Fluxo == ControleFluxo::Nenhum    ? QSerialPort::NoFlowControl
                                               : Fluxo == ControleFluxo::Hardware ? QSerialPort::HardwareControl
                                                                                  : QSerialPort::SoftwareControl);
    if (!ok) {
        const QString motivo = m_porta->errorString();
        Desativar();
        registra(QStringLiteral("Falha ao configurar a porta: ") + motivo);
        throw ErroBalanca(QStringLiteral("Não foi possível configurar a porta da balança \"%1\": %2").arg(Porta, motivo));
    }
}

void TBalanca::Desativar()
{
    if (m_porta) {
        if (m_porta->isOpen()) {
            m_porta->close();
            registra(QStringLiteral("Desativar"));
        }
        m_porta.reset();
    }
}

// The three state fields are tested before the digits; otherwise they would be reported as an
// invalid answer. For a weight, "01234" gives 1234 grams, and multiplying by Escala / 1000 turns
// grams into Currency's raw units, which is exact as long as Escala is a multiple of 1000.
Currency TBalanca::InterpretaCampo(const QByteArray &campo)
{
    if (campo == "IIIII")
        throw ErroBalanca(QStringLiteral("Peso instável na balança, tente novamente!"));
    if (campo == "NNNNN")
        throw ErroBalanca(QStringLiteral("Peso acima da capacidade da balança!"));
    if (campo == "SSSSS")
        throw ErroBalanca(QStringLiteral("Peso negativo na balança!"));
    // The length check also rejects an empty field, which the loop alone would let through.
    bool digitos = campo.size() == 5 || campo.size() == 6;
    for (char c : campo)
        digitos = digitos && c >= '0' && c <= '9';
    if (!digitos)
        throw ErroBalanca(QStringLiteral("Resposta inválida da balança: ") + hex(campo));
    // grams: kilograms with three decimals
    return Currency::fromRaw(campo.toLongLong() * (Currency::Escala / 1000));
}

Currency TBalanca::LePeso(int tempoLimiteMs)
{
    if (!Ativo())
        throw ErroBalanca(QStringLiteral("A balança não está ativa!"));
    // what waits from before this request is not its answer
    m_porta->clear(QSerialPort::Input);
    m_porta->readAll();
    const QByteArray pedido(1, ENQ);
    registra(QStringLiteral("TX: ") + hex(pedido));
    // Sending has its own full time-out and the answer's deadline starts only afterwards, so with
    // 3000 ms the call may take close to 6000 ms.
    if (m_porta->write(pedido) != pedido.size() || !m_porta->waitForBytesWritten(tempoLimiteMs)) {
        registra(QStringLiteral("Falha ao enviar: ") + m_porta->errorString());
        throw ErroBalanca(QStringLiteral("Não foi possível enviar o pedido à balança: ") + m_porta->errorString());
    }
    // One deadline covers all the reads below: bytes that trickle in do not extend the wait.
    QDeadlineTimer prazo(tempoLimiteMs);
    QByteArray recebido;
    while (true) {
        // The answer may arrive in pieces, so the whole buffer is searched again after each read.
        // For 02 30 31 32 33 34 03, `ini` is 0 and `fim` is 6, and the five bytes between them are
        // "01234". Without an ETX `fim` stays -1 and reading goes on.
        const int ini = recebido.indexOf(STX);
        const int fim = ini >= 0 ? recebido.indexOf(ETX, ini + 1) : -1;
        if (fim > ini) {
            registra(QStringLiteral("RX: ") + hex(recebido.left(fim + 1)));
            try {
                // m_ultimo is assigned only if the field is a weight; after an error
                // UltimoPesoLido still gives the previous one.
                m_ultimo = InterpretaCampo(recebido.mid(ini + 1, fim - ini - 1));
            } catch (const ErroBalanca &e) {
                registra(QString::fromStdString(e.what()));
                throw;
            }
            registra(QStringLiteral("Peso: ") + m_ultimo.format(3, false));
            return m_ultimo;
        }
        // a field longer than any answer: the line is not speaking this protocol
        if (recebido.size() > 64) {
            // Reached only when no complete frame was found, so noise before a good frame does not
            // matter. The log gets all the bytes, the message the first 16.
            registra(QStringLiteral("RX: ") + hex(recebido));
            throw ErroBalanca(QStringLiteral("Resposta inválida da balança: ") + hex(recebido.left(16)));
        }
        const qint64 resta = prazo.remainingTime();
        if (resta <= 0 || !m_porta->waitForReadyRead(int(resta))) {
            // A partial answer is logged too, which tells a cut-off reply from a silent scale.
            if (!recebido.isEmpty())
                registra(QStringLiteral("RX: ") + hex(recebido));
            registra(QStringLiteral("Tempo esgotado (%1 ms)").arg(tempoLimiteMs));
            throw ErroBalanca(QStringLiteral("A balança não respondeu em %1 ms!").arg(tempoLimiteMs));
        }
        recebido += m_porta->readAll();
    }
}
