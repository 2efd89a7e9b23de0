#pragma once

// The send of an event, written once for the families: what each family says of its
// event documents, the steps every family's event service takes alike (the one-event
// rule, the writer's options, the answer matched to its event and copied into it, the
// processed event built from what was sent), and the words that tell the operator a
// cancellation the authority refused.

#include "dfe/codes/ZIDeChaveAcesso.h"
#include "dfe/codes/ZIDeDFeConversao.h"

#include <QString>

#include <algorithm>
#include <exception>
#include <functional>
#include <initializer_list>

class TZIDeDFe;

// What a family says of its event documents.
struct TZIDeDescricaoEvento {
    QString raiz;     // the event ("eventoCTe")
    QString raizProc; // the processed event ("procEventoCTe")
    QString raizRet;  // the authority's answer ("retEventoCTe")
    QString ns;       // the family's namespace
};

namespace ZIDeEventoDFe {

// Why a request of `quantidade` events may not be sent (empty when it may): an
// event document carries one event, and a request needs one.
QString MotivoQuantidadeEventos(int quantidade);

// The processed event as built from the signed message sent (`dadosMsg`, read as
// XML: the first event element `d.raiz` of the family, whatever its prefixes, with
// its infEvento and Signature as they were signed, so it stays well formed and
// verifiable) and the answer's infEvento (`resposta`), under the version `versao`;
// empty when the message is no XML or lacks its infEvento or its signature.
QString ProcEvento(const TZIDeDescricaoEvento &d, const QString &versao, const QString &dadosMsg,
                   const QString &resposta);

// What the operator reads of a cancellation the authority answered without registering
// it. Its answer to the event, status `cStat` and reason `xMotivo`: "Ocorreu o seguinte
// erro ao enviar o cancelamento:\rCódigo: <cStat>\rMotivo: <xMotivo>".
QString TextoCancelamentoRecusado(int cStat, const QString &xMotivo);
// The request refused as a whole, no answer naming the event: the batch `lote`, the
// answer's environment, the body `cOrgao` and the request's status and reason:
// "Ocorreram erros ao enviar o cancelamento:\rLote: <lote>\rAmbiente: <1|2>\rOrgao:
// <cOrgao>\rStatus: <cStat>\rMotivo: <xMotivo>".
QString TextoLoteDoCancelamentoRecusado(qint64 lote, TZIDeTipoAmbiente tpAmb, int cOrgao, int cStat,
                                        const QString &xMotivo);

// What became of a cancellation the authority answered: the processed event when it
// registered it, else the words that tell the operator its refusal.
struct TCancelamentoRespondido {
    QString xml;    // the processed event; empty when refused
    QString recusa; // what the operator reads; empty when registered
};

// Sends a cancellation by `enviar` (the component's EnviarEvento) through the family's
// event service `envio`. A failure without any answer (the service holds no status)
// reaches the caller. Otherwise what the authority decided is read from `r`, the
// answer matched to the event, alone: a status of `registrados` with its processed XML
// gives that XML (a file of it not written here is the component's to tell); any other
// status gives TextoCancelamentoRecusado; none (no answer names the event: the request
// refused as a whole) gives TextoLoteDoCancelamentoRecusado with the body `cOrgao()`
// names.
template <class Envio, class Ret, class Enviar, class Orgao>
TCancelamentoRespondido EnviarCancelamento(const Envio &envio, const Ret &r, Enviar enviar, Orgao cOrgao,
                                           std::initializer_list<int> registrados)
{
    try {
        enviar();
    } catch (const std::exception &) {
        if (envio.cStat == 0)
            throw;
    }
    if (r.cStat == 0)
        return {{}, TextoLoteDoCancelamentoRecusado(envio.idLote, envio.tpAmb, cOrgao(), envio.cStat, envio.xMotivo)};
    if (std::find(registrados.begin(), registrados.end(), r.cStat) == registrados.end() || r.XML.trimmed().isEmpty())
        return {{}, TextoCancelamentoRecusado(r.cStat, r.xMotivo)};
    return {r.XML, {}};
}

// What an event service starts each send with: its file names ("ped-eve", "eve")
// and no status, reason or author yet.
template <class Servico>
void LimparEnvio(Servico &s)
{
    s.ArqEnv = QStringLiteral("ped-eve");
    s.ArqResp = QStringLiteral("eve");
    s.cStat = 0;
    s.xMotivo.clear();
    s.CNPJ.clear();
}

// Saves the processed event `proc` as the file `nome` in the folder `pasta` gives,
// through the component, and returns the file's full path. An empty name (an Id that
// names no file) saves nothing and asks for no folder: the component's log gets
// `recusa` and the path is empty. A file that cannot be written gives no path: while
// the answer is applied it is kept in the component's ArquivosNaoGravados; otherwise
// it raises the component's error, unless its log handler takes the failure.
QString GravarProcEvento(TZIDeDFe &componente, const QString &nome, const std::function<QString()> &pasta,
                         const QString &proc, const QString &recusa);

// The writer's options from the component's settings.
template <class Opcoes, class Conf>
void AplicarOpcoes(Opcoes &op, Conf &conf)
{
    op.FormatoAlerta = conf.Geral().FormatoAlerta();
    op.RetirarAcentos = conf.Geral().RetirarAcentos();
    op.RetirarEspacos = conf.Geral().RetirarEspacos();
    op.IdentarXML = conf.Geral().IdentarXML();
    op.QuebraLinha = conf.WebServices().QuebradeLinha();
    op.FusoHorario = conf.WebServices().TimeZoneConf();
}

// The answer of the list to the event: the same key (its characters, through the
// family's key members), type and sequence; null when none answers it, so an
// answer to another event is never taken.
template <class Lista, class Inf, class Ret>
Ret *RespostaDoEvento(Lista &respostas, const Inf &inf, QString Inf::*chaveInf, QString Ret::*chaveRet)
{
    const QString chave = ZIDeDFeUtil::CaracteresChave(inf.*chaveInf);
    for (auto *ri : respostas) {
        Ret &r = ri->RetInfEvento;
        if (ZIDeDFeUtil::CaracteresChave(r.*chaveRet) == chave && r.tpEvento == inf.tpEvento
            && r.nSeqEvento == inf.nSeqEvento)
            return &r;
    }
    return nullptr;
}

// What the event keeps of the authority's answer to it.
template <class Ret>
void CopiarResposta(Ret &para, const Ret &de, QString Ret::*chave)
{
    para.tpAmb = de.tpAmb;
    para.nProt = de.nProt;
    para.dhRegEvento = de.dhRegEvento;
    para.cStat = de.cStat;
    para.xMotivo = de.xMotivo;
    para.*chave = de.*chave;
    para.tpEvento = de.tpEvento;
    para.nSeqEvento = de.nSeqEvento;
    para.xEvento = de.xEvento;
    para.cOrgao = de.cOrgao;
    para.verAplic = de.verAplic;
    para.Id = de.Id;
}

} // namespace ZIDeEventoDFe
