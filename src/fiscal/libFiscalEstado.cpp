// The state of an NF row as a road reads it, and the one move that changes it: every
// road that writes the row's status, answer, key or document, or deletes the row,
// writes only over the state it decided on. Several terminals share one database; a
// road that waited on a dialog or on the authority finds the row as another terminal
// may have left it.
#include "fiscal/libFiscal.h"

#include "app/QVBase.h"
#include "database/QVDB.h"
#include "platform/sql/ErroBanco.h"
#include "platform/sql/GuardaTransacao.h"

namespace {

const QString AlteradaEmOutroTerminalTexto =
    QStringLiteral("Esta NF foi alterada em outro terminal enquanto esta operação aguardava: nada foi gravado.");

// The word of a row whose document went to the authority without a decision on it.
const QString TextoAguardaDecisao =
    QStringLiteral("Esta NF foi enviada à SEFAZ e a resposta não chegou: ela pode já estar autorizada, e só uma decisão "
                   "da SEFAZ sobre a chave (ou a resposta de que não a conhece) é gravada sobre ela.");

// What a row the authority settled holds, for the operator.
QString situacaoGuardada(const TFiscal::TEstadoNF &e)
{
    QString s = QString::number(e.CSTAT) + QStringLiteral(" - ") + e.XMOTIVO.trimmed();
    if (!e.NPROT.trimmed().isEmpty())
        s += QStringLiteral(", protocolo ") + e.NPROT.trimmed();
    return s;
}

} // namespace

QString TFiscal::EmUsoEmOutroTerminal(const QString &depois)
{
    const QString texto =
        QStringLiteral("Esta NF está em uso em outro terminal, que não a liberou a tempo: nada foi gravado.");
    return depois.isEmpty() ? texto : texto + QStringLiteral("\r") + depois;
}

QString TFiscal::ConfiraERefaca(const QString &refaz)
{
    // Said the same way whatever screen the road started from (a list, the till, the
    // key generator): the NF list is where the note is seen as it now stands.
    return QStringLiteral("Confira a situação da NF na lista de notas fiscais e %1 de novo, se ainda for preciso.")
        .arg(refaz);
}

TFiscal::TEstadoNF TFiscal::LerEstado(bool travado)
{
    return leEstado(travado, nullptr, QStringLiteral("Erro ao carregar NF!\r"));
}

TFiscal::TEstadoNF TFiscal::leEstado(bool travado, int *idCliente, const QString &erro)
{
    TDataModulo &d = dm();
    TFbQuery &q = d.Consulta(QStringLiteral("SELECT ID_CLIENTE, CSTAT, XMOTIVO, CHAVE, NPROT, XML FROM NF WHERE ID = :ID")
                                 + (travado ? QStringLiteral(" WITH LOCK") : QString()),
                             {{"ID", ID_NF}}, erro);
    TEstadoNF e;
    e.ID = ID_NF;
    e.existe = !q.eof();
    if (e.existe) {
        e.CSTAT = q.campo(QStringLiteral("CSTAT")).asInteger();
        e.XMOTIVO = q.campo(QStringLiteral("XMOTIVO")).asString();
        e.CHAVE = q.campo(QStringLiteral("CHAVE")).asString();
        e.NPROT = q.campo(QStringLiteral("NPROT")).asString();
        e.XML = q.campo(QStringLiteral("XML")).asString();
    }
    if (idCliente)
        *idCliente = e.existe ? q.campo(QStringLiteral("ID_CLIENTE")).asInteger() : 0;
    d.Query().fecha();
    EstadoLido = e;
    return e;
}

TFiscal::TEstadoNF TFiscal::estadoDaLeitura()
{
    return EstadoLido.ID == ID_NF && ID_NF != 0 ? EstadoLido : LerEstado();
}

bool TFiscal::MoverEstado(const TEstadoNF &lido, const std::function<void()> &grava, const QString &oQueFazer,
                          const std::function<QString(const TEstadoNF &)> &recusa, const TOpcoesMovimento &opcoes)
{
    AlteradaEmOutroTerminal = false;
    TDataModulo &d = dm();
    TEstadoNF atual;
    QString motivoRecusa;
    bool emUso = false;
    {
        TGuardaTransacao guarda(d.Transacao());
        try {
            atual = LerEstado(true);
        } catch (const ErroBanco &e) {
            // Another terminal still holds the row when the wait runs out (or changed
            // it meanwhile). The refused read wrote nothing and the engine keeps the
            // transaction going: a caller's work around this move stays whole.
            if (!e.conflito())
                throw;
            emUso = true;
        }
        if (!emUso && (atual == lido || (opcoes.aceitaTambem && opcoes.aceitaTambem(atual)))) {
            if (recusa)
                motivoRecusa = recusa(atual);
            if (motivoRecusa.isEmpty()) {
                if (grava)
                    grava();
                LerEstado(true);
                guarda.commit();
                return true;
            }
        }
        // Nothing was written: the lock goes with the commit (and a caller's own
        // transaction around this one is left whole).
        guarda.commit();
    }
    if (!motivoRecusa.isEmpty()) {
        TQVBase::Aviso(motivoRecusa);
        return false;
    }
    AlteradaEmOutroTerminal = true;
    if (emUso) {
        // The row could not be read: the road's fields go back to the row it read.
        CSTAT = lido.CSTAT;
        XMOTIVO = lido.XMOTIVO;
        NPROT = lido.NPROT;
        CHAVE = lido.CHAVE;
        TQVBase::Aviso(EmUsoEmOutroTerminal(opcoes.respostaNaoGravada.isEmpty() ? oQueFazer
                                                                                : opcoes.respostaNaoGravada));
        return false;
    }
    CSTAT = atual.CSTAT;
    XMOTIVO = atual.XMOTIVO;
    NPROT = atual.NPROT;
    CHAVE = atual.CHAVE;
    TQVBase::Aviso(oQueFazer.isEmpty() ? AlteradaEmOutroTerminalTexto
                                       : AlteradaEmOutroTerminalTexto + QStringLiteral("\r") + oQueFazer);
    return false;
}

void TFiscal::mantemNotaDecidida(const TEstadoNF &lido, const QString &antes, const QString &depois)
{
    // Told as the row stands now: another terminal may have stored its own decision
    // since the road read it (while an answer was on its way, above all).
    const TEstadoNF agora = LerEstado();
    const bool alterada = agora != lido;
    const TEstadoNF &e = agora.existe ? agora : lido;
    if (alterada)
        AlteradaEmOutroTerminal = true;
    CSTAT = e.CSTAT;
    XMOTIVO = e.XMOTIVO;
    NPROT = e.NPROT;
    CHAVE = e.CHAVE;
    // The word of the row as it stands: settled, or sent without a decision on it.
    const QString situacao = NotaDecidida(e.CSTAT) ? MotivoNotaDecidida(e.CSTAT)
                             : AguardaConsulta(e)   ? TextoAguardaDecisao
                                                    : QString();
    TQVBase::Aviso((alterada ? AlteradaEmOutroTerminalTexto + QStringLiteral("\r") : QString()) + antes + situacao
                   + QStringLiteral("\rSituação gravada: ") + situacaoGuardada(e) + depois);
}
