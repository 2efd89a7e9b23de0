#pragma once

// What the event readers of the CT-e and the MDF-e share: the reader itself
// (TLeitorEvento: the document, the event's head and the answers written once, each
// family giving its rules and its detail), the fields of one answer to an event (an
// infEvento of the authority's retEvento), the event head copied when an event is
// read back into a request, and the text of an event file.

#include "dfe/ZIDeColecao.h"
#include "dfe/ZIDeEventoDFe.h"
#include "dfe/messages/ZIDeEventoTransporte.h"
#include "dfe/messages/ZIDeLeituraResposta.h"
#include "dfe/xml/ZIDeLeituraXml.h"
#include "dfe/xml/ZIDeSignature.h"
#include "dfe/xml/ZIDeXmlReader.h"

#include <QString>

namespace LeituraEvento {

// One answer to an event, read into `r` in the layout's order: the element as text,
// Id, tpAmb (through `ambiente`), verAplic, cOrgao, cStat (required), xMotivo, the
// family's key (element `tagChave` into the member `chave`), tpEvento (through
// `tipo`), xEvento, nSeqEvento, dhRegEvento (with its UTC offset when `exigeFuso`)
// and nProt. What a garbled value raises goes on, with the fields before it read.
template <class Resposta, class Ambiente, class Tipo>
void LerResposta(const TZIDeXmlNode *inf, Resposta &r, QString Resposta::*chave, const char *tagChave,
                 Ambiente ambiente, Tipo tipo, bool exigeFuso)
{
    using namespace LeituraXml;
    ExigirUnicos(inf, {"tpAmb", "verAplic", "cOrgao", "cStat", "xMotivo", tagChave, "tpEvento", "xEvento", "nSeqEvento",
                       "dhRegEvento", "nProt"});
    r.XML = LeituraResposta::XmlDoNo(inf);
    r.Id = Atributo(inf, "Id");
    r.tpAmb = ambiente(inf);
    r.verAplic = LeituraXml::Texto(inf, "verAplic");
    r.cOrgao = Inteiro(inf, "cOrgao");
    r.cStat = InteiroObrigatorio(inf, "cStat");
    r.xMotivo = LeituraXml::Texto(inf, "xMotivo");
    r.*chave = Chave(inf, tagChave);
    r.tpEvento = tipo(inf);
    r.xEvento = LeituraXml::Texto(inf, "xEvento");
    r.nSeqEvento = Inteiro(inf, "nSeqEvento");
    r.dhRegEvento = MomentoUTCSe(exigeFuso, inf, "dhRegEvento");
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

// The signature of an event: its child Signature in the namespace of XML
// signatures, whatever its prefix (an element of that name in another namespace is
// no signature); null when there is none.
const TZIDeXmlNode *AssinaturaDe(const TZIDeXmlNode *evento);

// Refuses a signature that lacks SignedInfo/Reference or KeyInfo/X509Data; an
// absent one passes.
void ExigirAssinaturaInteira(const TZIDeXmlNode *assinatura);

// Reads an event document: the processed event (its version into `versao`, the
// event (`descricao.raiz`, or "evento" as the authority echoes it) right under the
// root, its signature into `assinatura`, the answers), the authority's answer, or
// the bare request; any other root or namespace is refused. `lerInf` takes the
// infEvento (null when absent and allowed), `lerResposta` each answer's infEvento,
// each with whether the layout of the element holding it (its "versao", read
// strictly: a garbled one is refused) requires the UTC offset in its moments.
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
            ExigirUnicos(pai, {"infEvento"});
            const auto lista = Todos(pai, "infEvento");
            // An answer that answers nothing is no answer.
            if (lista.empty() && pai == raiz)
                Recusar(QStringLiteral("Resposta %1 sem infEvento.").arg(doEvento));
            const bool fuso = FusoExigidoPelaVersao(pai);
            for (const TZIDeXmlNode *i : lista)
                lerResposta(i, fuso);
            return true;
        };
        if (nome == d.raizProc) {
            const QByteArray doc = d.raiz.toUtf8(), ret = d.raizRet.toUtf8();
            ExigirUnicos(raiz, {doc.constData(), "evento", ret.constData()});
            versao = Atributo(raiz, "versao");
            const TZIDeXmlNode *ev = No(raiz, d.raiz);
            if (!ev)
                ev = No(raiz, "evento");
            ExigirUnicos(ev, {"infEvento"});
            const TZIDeXmlNode *inf = No(ev, "infEvento");
            if (!ev || (r.exigeInfEvento && !inf))
                Recusar(QStringLiteral("%1 processado sem o evento: o <%2> não traz %3%4.")
                            .arg(evento, d.raizProc, d.raiz,
                                 r.exigeInfEvento ? QStringLiteral(" com infEvento") : QString()));
            lerInf(inf, FusoExigidoPelaVersao(ev));
            const TZIDeXmlNode *sig = AssinaturaDe(ev);
            if (r.assinaturaInteira)
                ExigirAssinaturaInteira(sig);
            LerSignature(sig, assinatura);
            if (const TZIDeXmlNode *ret = No(raiz, d.raizRet))
                respostas(ret);
            return true;
        }
        if (nome == d.raizRet)
            return respostas(raiz);
        ExigirUnicos(raiz, {"infEvento"});
        const TZIDeXmlNode *inf = No(raiz, "infEvento");
        if (r.exigeInfEvento && !inf)
            Recusar(QStringLiteral("%1 sem infEvento.").arg(evento));
        lerInf(inf, FusoExigidoPelaVersao(raiz));
        if (r.assinaturaDoPedido)
            LerSignature(AssinaturaDe(raiz), assinatura);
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

// What becomes of an event document that does not read when it is read back into
// a request's list: a new item all the same (its text and what was read before the
// failure), or nothing.
enum class TIlegivel { Acrescentar, Descartar };

// An event document (the event alone, processed, or the authority's answer) read by
// a fresh `Leitor` and taken into a new item of a request's list: the text, and
// what the family takes of the reader through `copiar(leitor, item)` (the reader
// is thrown away afterwards: move what it holds). A document that does not read is
// appended or left out as `ilegivel` says. Returns the reader's result.
template <class Leitor, class Lista, class Copiar>
bool LerNaLista(const QString &xml, Lista &lista, TIlegivel ilegivel, Copiar copiar)
{
    Leitor leitor;
    leitor.XmlRetorno = xml;
    const bool ok = leitor.LerXml();
    if (!ok && ilegivel == TIlegivel::Descartar)
        return false;
    auto &item = *lista.New();
    item.XML = xml;
    copiar(leitor, item);
    return ok;
}

// The same, appended also when it does not read, taking the head through
// CopiarCabecalho (`chave`: the family's key) before what only the family has
// (the detail, the signature, the answer).
template <class Leitor, class Lista, class InfEvento, class Copiar>
bool LerNaLista(const QString &xml, Lista &lista, QString InfEvento::*chave, Copiar copiar)
{
    return LerNaLista<Leitor>(xml, lista, TIlegivel::Acrescentar, [&](Leitor &leitor, auto &item) {
        CopiarCabecalho(leitor.InfEvento, item.InfEvento, chave);
        copiar(leitor, item);
    });
}

// The environment of an event or an answer: "1" production, "2" homologation. An
// absent one reads as production unless the family requires it (`obrigatorio`);
// then, like any other text, it raises ZAZOdAzududiza saying what was found.
TZIDeTipoAmbiente Ambiente(const TZIDeXmlNode *pai, bool obrigatorio);

// What a family says of the reading of its events beyond the document rules: the
// element of its key, whether an absent environment is refused, how its event code
// reads (an unknown one as teNaoMapeado, a garbled one raising), and the element of
// the detail group of each event type (null: the type has none).
struct TFamiliaEvento {
    TRegrasLeitura leitura;
    const char *tagChave = nullptr;
    bool ambienteObrigatorio = false;
    TZIDeTipoEvento (*tipo)(const TZIDeXmlNode *pai) = nullptr;
    const char *(*grupo)(TZIDeTipoEvento tipo) = nullptr;
};

// The reader of the documents that carry a family's event (the processed event, the
// event alone, the authority's answer), written once: the family derives, gives its
// rules and its key members, and reads its detail group (LerGrupo) and what its
// answer has beyond the shared fields (LerRespostaPropria). `Inf` is the family's
// event (Id, tpAmb, cOrgao, CNPJ, the key, dhEvento, tpEvento, nSeqEvento,
// versaoEvento), `Ret` its answer.
//
// Set XmlRetorno and read once (the family's LerXml): reading appends to retEvento.
// The read is false for an empty text, malformed XML, a root or namespace of no
// event document of the family, a garbled value, or what the family's rules refuse;
// what was read before a failure stays. Never raises.
template <class Inf, class Ret>
class TLeitorEvento
{
public:
    virtual ~TLeitorEvento() = default;
    TLeitorEvento(const TLeitorEvento &) = delete;
    TLeitorEvento &operator=(const TLeitorEvento &) = delete;

    QString XmlRetorno;
    // Of the last answer read.
    TZIDeTipoAmbiente tpAmb = TZIDeTipoAmbiente::taProducao;
    int cStat = 0;
    QString xMotivo;
    Inf InfEvento;
    TSignature Signature;
    TZIDeColecao<TZIDeRetEventoItem<Ret>> retEvento;

protected:
    TLeitorEvento(const TFamiliaEvento &familia, QString Inf::*chave, QString Ret::*chaveResposta)
        : m_familia(familia),
          m_chave(chave),
          m_chaveResposta(chaveResposta)
    {
    }

    // Reads XmlRetorno; the processed event's version goes into `versao`.
    bool Ler(QString &versao)
    {
        return LerDocumento(
            XmlRetorno, m_familia.leitura, versao, Signature,
            [this](const TZIDeXmlNode *inf, bool fuso) { LerInfEvento(inf, fuso); },
            [this](const TZIDeXmlNode *inf, bool fuso) { LerUmaResposta(inf, fuso); });
    }

    // The detail group of the type read (InfEvento.detEvento is the family's to fill).
    virtual void LerGrupo(const TZIDeXmlNode *grupo) = 0;
    // What the family's answer has beyond the shared fields; nothing by default.
    virtual void LerRespostaPropria(const TZIDeXmlNode *, Ret &) {}

private:
    // `fuso`: whether the event's layout requires the UTC offset in dhEvento.
    void LerInfEvento(const TZIDeXmlNode *inf, bool fuso)
    {
        using namespace LeituraXml;
        if (!inf)
            return;
        Inf &e = InfEvento;
        ExigirUnicos(inf, {"cOrgao", "tpAmb", "CNPJ", "CPF", m_familia.tagChave, "dhEvento", "tpEvento", "nSeqEvento",
                           "verEvento", "detEvento"});
        e.Id = Atributo(inf, "Id");
        e.cOrgao = Inteiro(inf, "cOrgao");
        e.tpAmb = Ambiente(inf, m_familia.ambienteObrigatorio);
        e.CNPJ = CNPJCPF(inf);
        e.*m_chave = Chave(inf, m_familia.tagChave);
        ConferirChaveDoIdEvento(e.Id, e.*m_chave, QStringLiteral("<%1>").arg(QLatin1String(m_familia.tagChave)));
        e.dhEvento = MomentoUTCSe(fuso, inf, "dhEvento");
        e.tpEvento = m_familia.tipo(inf);
        e.nSeqEvento = Inteiro(inf, "nSeqEvento");
        e.versaoEvento = LeituraXml::Texto(inf, "verEvento");
        const TZIDeXmlNode *det = No(inf, "detEvento");
        if (!det)
            return;
        e.versaoEvento = Atributo(det, "versaoEvento");
        const char *nome = m_familia.grupo(e.tpEvento);
        if (const TZIDeXmlNode *g = nome ? No(det, nome) : nullptr)
            LerGrupo(g);
    }

    void LerUmaResposta(const TZIDeXmlNode *inf, bool fuso)
    {
        Ret &r = retEvento.New()->RetInfEvento;
        const bool obrigatorio = m_familia.ambienteObrigatorio;
        LerResposta(
            inf, r, m_chaveResposta, m_familia.tagChave, [obrigatorio](const TZIDeXmlNode *no) { return Ambiente(no, obrigatorio); },
            m_familia.tipo, fuso);
        LerRespostaPropria(inf, r);
        tpAmb = r.tpAmb;
        cStat = r.cStat;
        xMotivo = r.xMotivo;
    }

    const TFamiliaEvento &m_familia;
    QString Inf::*m_chave;
    QString Ret::*m_chaveResposta;
};

} // namespace LeituraEvento
