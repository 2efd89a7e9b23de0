#pragma once

// What the event readers of the CT-e and the MDF-e share: the fields of one answer
// to an event (an infEvento of the authority's retEvento), the event head copied
// when an event is read back into a request, and the text of an event file.

#include "dfe/ZIDeEventoDFe.h"
#include "dfe/messages/ZIDeLeituraResposta.h"
#include "dfe/xml/ZIDeLeituraXml.h"
#include "dfe/xml/ZIDeSignature.h"
#include "dfe/xml/ZIDeXmlReader.h"

#include <QString>

namespace LeituraEvento {

// One answer to an event, read into `r` in the layout's order: the element as text,
// Id, tpAmb (through `ambiente`), verAplic, cOrgao, cStat (required), xMotivo, the
// family's key (element `tagChave` into the member `chave`), tpEvento (through
// `tipo`), xEvento, nSeqEvento, dhRegEvento and nProt. What a garbled value raises
// goes on, with the fields before it read.
template <class Resposta, class Ambiente, class Tipo>
void LerResposta(const TZIDeXmlNode *inf, Resposta &r, QString Resposta::*chave, const char *tagChave,
                 Ambiente ambiente, Tipo tipo)
{
    using namespace LeituraXml;
    r.XML = LeituraResposta::XmlDoNo(inf);
    r.Id = Atributo(inf, "Id");
    r.tpAmb = ambiente(inf);
    r.verAplic = LeituraXml::Texto(inf, "verAplic");
    r.cOrgao = Inteiro(inf, "cOrgao");
    r.cStat = InteiroObrigatorio(inf, "cStat");
    r.xMotivo = LeituraXml::Texto(inf, "xMotivo");
    r.*chave = LeituraXml::Texto(inf, tagChave);
    r.tpEvento = tipo(inf);
    r.xEvento = LeituraXml::Texto(inf, "xEvento");
    r.nSeqEvento = Inteiro(inf, "nSeqEvento");
    r.dhRegEvento = MomentoUTC(inf, "dhRegEvento");
    r.nProt = LeituraXml::Texto(inf, "nProt");
}

// How a family reads a document that carries its event.
struct TRegrasLeitura {
    TZIDeDescricaoEvento descricao; // the roots and the namespace
    // A processed event's signature must be whole (SignedInfo/Reference and
    // KeyInfo/X509Data).
    bool assinaturaInteira = false;
    // A bare request's signature is read as well.
    bool assinaturaDoPedido = false;
    // An event without its infEvento, or an answer without one, is refused;
    // otherwise the first reads as an empty event (the second is refused always).
    bool exigeInfEvento = false;
    // The family's name in the reasons of a refusal ("CT-e"); empty leaves it out.
    QString familia;
};

// Refuses a signature that lacks SignedInfo/Reference or KeyInfo/X509Data; an
// absent one passes.
void ExigirAssinaturaInteira(const TZIDeXmlNode *assinatura);

// Reads an event document: the processed event (its version into `versao`, the
// event (`descricao.raiz`, or "evento" as the authority echoes it) right under the
// root, its signature into `assinatura`, the answers), the authority's answer, or
// the bare request; any other root or namespace is refused. `lerInf` takes the
// infEvento (null when absent and allowed), `lerResposta` each answer's infEvento.
template <class LerInf, class LerResposta>
bool LerDocumento(const QString &xml, const TRegrasLeitura &r, QString &versao, TSignature &assinatura, LerInf lerInf,
                  LerResposta lerResposta)
{
    using namespace LeituraXml;
    const TZIDeDescricaoEvento &d = r.descricao;
    const QString doEvento = r.familia.isEmpty() ? QStringLiteral("do evento")
                                                 : QStringLiteral("do evento do %1").arg(r.familia);
    const QString evento = r.familia.isEmpty() ? QStringLiteral("Evento") : QStringLiteral("Evento do %1").arg(r.familia);
    return LeituraResposta::LerRaiz(xml, [&](const TZIDeXmlNode *raiz) {
        if (!raiz)
            return false;
        LeituraResposta::ExigirRaiz(raiz, {d.raizProc, d.raizRet, d.raiz, QStringLiteral("evento")}, {d.ns});
        const QString nome = raiz->ObterNomeLocal();
        const auto respostas = [&](const TZIDeXmlNode *pai) {
            const auto lista = Todos(pai, "infEvento");
            // An answer that answers nothing is no answer.
            if (lista.empty() && pai == raiz)
                Recusar(QStringLiteral("Resposta %1 sem infEvento.").arg(doEvento));
            for (const TZIDeXmlNode *i : lista)
                lerResposta(i);
            return true;
        };
        if (nome == d.raizProc) {
            versao = Atributo(raiz, "versao");
            const TZIDeXmlNode *ev = No(raiz, d.raiz);
            if (!ev)
                ev = No(raiz, "evento");
            const TZIDeXmlNode *inf = No(ev, "infEvento");
            if (!ev || (r.exigeInfEvento && !inf))
                Recusar(QStringLiteral("%1 processado sem o evento: o <%2> não traz %3%4.")
                            .arg(evento, d.raizProc, d.raiz,
                                 r.exigeInfEvento ? QStringLiteral(" com infEvento") : QString()));
            lerInf(inf);
            const TZIDeXmlNode *sig = No(ev, "Signature");
            if (r.assinaturaInteira)
                ExigirAssinaturaInteira(sig);
            LerSignature(sig, assinatura);
            if (const TZIDeXmlNode *ret = No(raiz, d.raizRet))
                respostas(ret);
            return true;
        }
        if (nome == d.raizRet)
            return respostas(raiz);
        const TZIDeXmlNode *inf = No(raiz, "infEvento");
        if (r.exigeInfEvento && !inf)
            Recusar(QStringLiteral("%1 sem infEvento.").arg(evento));
        lerInf(inf);
        if (r.assinaturaDoPedido)
            LerSignature(No(raiz, "Signature"), assinatura);
        return true;
    });
}

// The first answer read, moved into the event (the reader is thrown away); none
// leaves it as it is.
template <class Lista, class Ret>
void TomarResposta(Lista &respostas, Ret &para)
{
    if (respostas.Count() > 0)
        para = std::move(respostas.GetItem(0)->RetInfEvento);
}

// The head of an event read back: Id, cOrgao (an absent one becomes the key's
// state), tpAmb, CNPJ, the key, dhEvento, tpEvento, nSeqEvento and versaoEvento.
template <class InfEvento>
void CopiarCabecalho(const InfEvento &de, InfEvento &para, QString InfEvento::*chave)
{
    para.Id = de.Id;
    para.cOrgao = de.ObterCOrgao();
    para.tpAmb = de.tpAmb;
    para.CNPJ = de.CNPJ;
    para.*chave = de.*chave;
    para.dhEvento = de.dhEvento;
    para.tpEvento = de.tpEvento;
    para.nSeqEvento = de.nSeqEvento;
    para.versaoEvento = de.versaoEvento;
}

// Whether a stored event text (the processed event, or the authority's answer alone)
// holds an accepted cancellation: an answer (an infEvento carrying cStat) of type
// 110111, or 110112 (cancellation by substitution), with status 135, 136 or 155.
// Text that does not parse is no cancellation.
bool CancelamentoAceito(const QString &xml);

// The whole text of an event file, decoded in the encoding its declaration names
// (UTF-8, ISO-8859-1 or windows-1252); a file that cannot be opened, is larger than
// the cap for received XML, names another encoding or holds bytes invalid in its own
// raises EZIDeXmlException (a std::runtime_error) saying which.
QString LerArquivo(const QString &caminho);

// An event document (the event alone, processed, or the authority's answer) read
// back into a new item of a request's list, appended also when it does not read:
// the text, the head through CopiarCabecalho (`chave`: the family's key), and what
// only the family has through `copiar(leitor, item)` (the detail, the signature,
// the answer). Returns the reader's result; a garbled value reads as the reader says.
template <class Leitor, class Lista, class InfEvento, class Copiar>
bool LerNaLista(const QString &xml, Lista &lista, QString InfEvento::*chave, Copiar copiar)
{
    Leitor leitor;
    leitor.XmlRetorno = xml;
    const bool ok = leitor.LerXml();
    auto &item = *lista.New();
    item.XML = xml;
    CopiarCabecalho(leitor.InfEvento, item.InfEvento, chave);
    copiar(leitor, item);
    return ok;
}

} // namespace LeituraEvento
