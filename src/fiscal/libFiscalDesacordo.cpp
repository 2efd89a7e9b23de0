// Rejection by the recipient (event 210220) of NF-e issued to the company by others.
#include "fiscal/libFiscal.h"

#include "database/QVDB.h"
#include "fiscal/ConfiguracaoDFe.h"
#include "dfe/codes/ZIDeChaveAcesso.h"
#include "FiscalManifestacao.h"
#include "app/QVBase.h"
#include "app/libConfig.h"
#include "nfe/ZIDeNFe.h"
#include "nfe/webservices/ZIDeNFeWebServices.h"

namespace FiscalManifestacao {

// Fills the event batch of nfe with a single event. cnpj is that of the company answering as
// recipient, not of the issuer of the note. Nothing is sent here; Envia does that.
void PreparaEvento(TZIDeNFe &nfe, TZIDeTipoEvento tipo, const QString &chave, const QString &cnpj,
                   const QDateTime &quando, const QString &justificativa)
{
    TEventoNFe &ev = nfe.EventoNFe();
    // Events left from before are dropped, so the new one is at index 0, where EnviarRejeicao
    // looks for its answer.
    ev.evento.Clear();
    ev.idLote = 1;
    NFeEvento::TInfEvento &e = ev.evento.New()->infEvento;
    // Recipient events go to the national environment, one per key and type.
    e.cOrgao = 91;
    e.chNFe = ZIDeDFeUtil::CaracteresChave(chave);
    e.CNPJCPF = cnpj;
    e.dhEvento = quando;
    e.tpEvento = tipo;
    e.nSeqEvento = 1;
    e.verEvento = QStringLiteral("1.00");
    e.detEvento.xJust = justificativa;
}

// Has three outcomes: true when the batch was sent, false when it was refused and the user has
// been told, and an exception when the failure is something else. After false the caller has
// nothing more to show.
bool Envia(TZIDeNFe &nfe)
{
    TNFeEnvEvento &env = nfe.WebServices().EnvEvento();
    try {
        if (nfe.EnviarEvento(1))
            return true;
    } catch (const EZIDeDFeException &) {
        // No answer, or a failure after the batch was processed: the caller gets it.
        if (env.cStat == 0 || env.cStat == 128)
            throw;
    }
    TQVBase::Aviso(TextoRecusaDoLote(QStringLiteral("a rejeição"), env.EventoRetorno().idLote,
                                     TipoAmbienteParaTexto(env.tpAmb), env.EventoRetorno().cOrgao, env.cStat,
                                     env.xMotivo));
    return false;
}

// oQue is placed in the middle of the sentence and so must bring its own article, as in "a
// rejeição".
QString TextoRecusaDoLote(const QString &oQue, qint64 lote, const QString &ambiente, int cOrgao, int cStat,
                          const QString &xMotivo)
{
    return QStringLiteral("Ocorreram erros ao enviar ") + oQue + QStringLiteral(":\rLote: ") + QString::number(lote)
           + QStringLiteral("\rAmbiente: ") + ambiente + QStringLiteral("\rOrgao: ") + QString::number(cOrgao)
           + QStringLiteral("\rStatus: ") + QString::number(cStat) + QStringLiteral("\rMotivo: ") + xMotivo;
}

// The result tells whether the answer should be recorded, not whether the event was accepted. 135
// and 136 pass silently with true; 573 shows both messages and gives false; any other code shows
// one message and still gives true, so that the refusal is stored.
bool AvisaRespostaRejeicao(int cStat, const QString &xMotivo)
{
    if (cStat != 135 && cStat != 136)
        TQVBase::Aviso(QStringLiteral("Ocorreu o seguinte erro ao enviar a rejeição:\rCódigo: ") + QString::number(cStat)
                       + QStringLiteral("\rMotivo: ") + xMotivo);
    if (cStat == 573) {
        TQVBase::Aviso(QStringLiteral("Duplicidade de Rejeição!"));
        return false;
    }
    return true;
}

} // namespace FiscalManifestacao

// Registers the key in CHAVE once and leaves its row in ID. For a key already present ID points to
// the existing row. A new row starts with CSTAT 0, which EnviarRejeicao takes as not yet accepted.
void TFiscal::InserirRejeicao()
{
    const QString chave = CHAVE.trimmed();
    TFbQuery &q = dm().Consulta(QStringLiteral("SELECT ID FROM NF_REJEICAO WHERE CHAVE = :CHAVE"), {{"CHAVE", chave}},
                           QStringLiteral("Erro ao consultar chave!\r"));
    ID = q.eof() ? 0 : q.campo(QStringLiteral("ID")).asInteger();
    q.fecha();
    if (ID > 0) {
        TQVBase::Aviso(QStringLiteral("Chave já cadastrada"));
        return;
    }
    ID = dm().Comando(QStringLiteral("INSERT INTO NF_REJEICAO(DATA_HORA, CHAVE, XMOTIVO, PROTOCOLO, CSTAT) VALUES("
                                "CURRENT_TIMESTAMP, :CHAVE, '','',0) RETURNING(ID)"),
                 {{"CHAVE", chave}}, QStringLiteral("Erro ao inserir chave!\r"))
             .campo(QStringLiteral("ID"))
             .asInteger();
}

// Sends the rejection for the row in ID, using the key in CHAVE, so both must refer to the same
// record.
void TFiscal::EnviarRejeicao()
{
    TFbQuery &q = dm().Consulta(QStringLiteral("SELECT CSTAT FROM NF_REJEICAO WHERE ID = :ID"), {{"ID", ID}},
                           QStringLiteral("Erro ao veriricar status da rejeição!\r"));
    CSTAT = q.eof() ? 0 : q.campo(QStringLiteral("CSTAT")).asInteger();
    q.fecha();
    // The status comes fresh from the table, so an accepted rejection is not sent twice. Any other
    // stored code allows a new attempt.
    if (CSTAT == 135 || CSTAT == 136) {
        TQVBase::Aviso(QStringLiteral("NF já rejeitada!"));
        return;
    }
    TZIDeNFe nfe;
    FiscalManifestacao::PreparaEvento(nfe, TZIDeTipoEvento::teManifDestDesconhecimento, CHAVE, config().CNPJEmissor(),
                                      Agora(), QStringLiteral("Não reconheço essa compra, erro do fornecedor."));
    ConfigurarNFe(nfe);
    if (!FiscalManifestacao::Envia(nfe))
        return;
    const NFeEvento::TRetInfEvento &ret = nfe.EventoNFe().evento.GetItem(0)->RetInfEvento;
    const bool gravar = FiscalManifestacao::AvisaRespostaRejeicao(ret.cStat, ret.xMotivo);
    // The fields receive the answer even when it is not recorded, so the caller can show it.
    NPROT = ret.nProt;
    CSTAT = ret.cStat;
    XMOTIVO = ret.xMotivo;
    // On a duplicate, the row keeps the answer it had, date included.
    if (!gravar)
        return;
    dm().Comando(QStringLiteral("UPDATE NF_REJEICAO SET DATA_HORA = CURRENT_TIMESTAMP, XMOTIVO = :XMOTIVO, PROTOCOLO = "
                           ":PROTOCOLO, CSTAT = :CSTAT, XML = :XML WHERE ID = :ID"),
            {{"XMOTIVO", XMOTIVO.left(128)}, {"PROTOCOLO", NPROT}, {"CSTAT", CSTAT}, {"XML", ret.XML}, {"ID", ID}},
            QStringLiteral("Erro ao atualizar dados!\r"));
    ConfiguracaoDFe::AvisaArquivosNaoGravados(nfe, ret.cStat, ret.xMotivo);
}

// DATA_HORA is rewritten with each recorded answer, so the order is by latest activity and not by
// registration.
void TFiscal::ListarRejeicoes(TMemDataset &dados)
{
    dados.copiaDe(dm().Consulta(QStringLiteral("SELECT ID, DATA_HORA, CHAVE, XMOTIVO, PROTOCOLO, CSTAT, XML FROM NF_REJEICAO "
                                          "ORDER BY DATA_HORA DESC"),
                           {}, QStringLiteral("Erro ao listar rejeições!\r")));
    dm().Query().fecha();
}
