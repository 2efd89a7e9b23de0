#pragma once

// Small text helpers shared by the web services of every family (not part of their
// interface).

#include "dfe/codes/ZIDeDFeConversao.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <utility>

class TCabecalhoResposta;
class TProcDFe;

namespace DFeWSApoio {

const QString &CRLF();

// Brazilian date-time, empty for none.
QString DataHoraBR(const QDateTime &d);

// Each "%s" of the pattern takes the next value.
QString Formatar(QString modelo, const QStringList &valores);

// The text without its leading XML declaration.
QString SemDeclaracao(QString xml);

// Each element `tag` of the text (a start tag "<tag" followed by a blank or '>'), whole
// with its tags, in order.
QStringList Elementos(const QString &texto, const QString &tag);
// What stands between an element's start and end tags.
QString ConteudoDe(const QString &elemento);

// The situation request of one document of the family `sigla` ("NFe", "CTe", "MDFe")
// by its key, in the namespace `ns`: consSit<sigla> with the environment, the service
// "CONSULTAR" and ch<sigla>; one line, no declaration, version and key escaped.
QString PedidoSituacao(const QString &sigla, const QString &ns, const QString &versao, TZIDeTipoAmbiente tpAmb,
                       const QString &chave);

// The summary logged after a situation query of the key `chave`: the answer's header
// `c` (its state written by its abbreviation), the moment of the situation, its
// protocol and the digest the answer gives of the document.
QString MsgLogSituacao(const TCabecalhoResposta &c, const QString &chave, const QDateTime &dhRecbto,
                       const QString &protocolo, const QString &digVal);

// Why a situation answer may not be applied to the document of key `chave` asked in
// the environment `ambiente` (empty when it may): the answer is of another
// environment, or its protocol (`temProtocolo`) names another key or environment, or
// authorises (`autoriza`) without a protocol number. `documento` names the family
// with its article ("do CT-e", "da NF-e") in the text.
// Made and destroyed here once, so the families that use it share this library's
// definition instead of each emitting its own.
struct ProtocoloDaResposta {
    ProtocoloDaResposta();
    ProtocoloDaResposta(const ProtocoloDaResposta &);
    ProtocoloDaResposta &operator=(const ProtocoloDaResposta &);
    ~ProtocoloDaResposta();
    bool temProtocolo = false;
    TZIDeTipoAmbiente ambiente = TZIDeTipoAmbiente::taProducao;
    QString chave;
    QString nProt;
    bool autoriza = false;
};
QString MotivoRespostaAlheia(const QString &documento, const QString &chave, TZIDeTipoAmbiente ambiente,
                             TZIDeTipoAmbiente ambienteResposta, const ProtocoloDaResposta &protocolo);
// The protocol of a situation answer as MotivoRespostaAlheia compares it: `p` as the
// answer's reader filled it, `xmlProt` the protocol's text (empty when the answer holds
// none) and `autoriza` whether its status authorises in the family.
ProtocoloDaResposta ProtocoloDaRespostaDe(const TProcDFe &p, const QString &xmlProt, bool autoriza);

// The summary logged after an event send.
QString MsgLogEvento(const QString &versao, const QString &tpAmb, const QString &verAplic, int cStat,
                     const QString &xMotivo, bool temRegistro, const QDateTime &dhRegEvento);

// The summary logged after an event send of the answer `r` (its header, and the
// moment of its first registration when it has any), with the version and application
// the family takes for it.
template <class R>
QString MsgLogRetornoEvento(const R &r, const QString &versao, const QString &verAplic)
{
    const bool registro = r.retEvento.Count() > 0;
    return MsgLogEvento(versao, TipoAmbienteParaTexto(r.tpAmb), verAplic, r.cStat, r.xMotivo, registro,
                        registro ? r.retEvento.GetItem(0)->RetInfEvento.dhRegEvento : QDateTime());
}

// What a family's table (pairs of an event type and its value, such as the schema of
// the event's group) gives the type `tipo`; `nenhum` for a type it does not list.
template <class V, std::size_t N>
V ValorDoTipoEvento(TZIDeTipoEvento tipo, const std::pair<TZIDeTipoEvento, V> (&tabela)[N], V nenhum)
{
    for (const auto &[t, v] : tabela)
        if (t == tipo)
            return v;
    return nenhum;
}

// The detail group `grupo` of a signed event message on its own, in the namespace `ns`,
// after an XML declaration: what the detail's own schema checks. The message is read as
// XML: the group is the child `grupo` of its first detEvento in `ns` ("detEvento": the
// detail itself), declaring the namespaces it uses; an empty group when there is none.
QString DetalheDoEvento(const QString &dadosMsg, const QString &grupo, const QString &ns);

// What the authority takes in one sending is `limite` bytes of the message as
// sent (UTF-8; an accented character takes two or more): empty when `dadosMsg`
// fits, otherwise the text that refuses it: the limit in Kbytes, the message's size in
// Kbytes rounded up and in bytes ("… Tamanho atual: 501 Kbytes (512.001 bytes)").
QString ExcessoDadosMsg(const QString &dadosMsg, qsizetype limite = 512000);

} // namespace DFeWSApoio
