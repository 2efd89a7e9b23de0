#pragma once

// CT-e events: the in-memory model of one event and the authority's answer to it,
// the "eventoCTe" request writer (TEventoCTe) and the reader of every document that
// carries a CT-e event (TRetEventoCTe: retEventoCTe, eventoCTe/evento, procEventoCTe).
//
// Plain data: scalars named after their XML tags, groups created and freed with
// their owner, lists that own their items (New, GetItem, Count, Clear). The classes
// live in the namespace cte: the NF-e and MDF-e events have classes of the same names.

#include "cte/model/ZIDeConversaoCTe.h"
#include "dfe/ZIDeColecao.h"
#include "dfe/codes/ZIDeConversao.h"
#include "dfe/codes/ZIDeDFeConversao.h"
#include "dfe/messages/ZIDeEventoTransporte.h"
#include "dfe/xml/ZIDeSignature.h"
#include "dfe/xml/ZIDeXmlDocument.h"
#include "dfe/xml/ZIDeEventoXmlWriter.h"
#include "platform/core/Currency.h"

#include <QDateTime>
#include <QString>

#include <memory>

namespace cte {

// The fixed conditions of use of a CT-e correction letter (572 characters, no accents).
extern const QString XCondUsoCartaCorrecaoCTe;

// The description of an event type as the event group writes it; empty for a type
// without one.
QString DescricaoEventoCTe(TZIDeTipoEvento tipo);

struct TInfCorrecaoCollectionItem {
    QString grupoAlterado;
    QString campoAlterado;
    QString valorAlterado;
    int nroItemAlterado = 0; // 0: not given
};
using TInfCorrecaoCollection = TZIDeColecao<TInfCorrecaoCollectionItem>;

struct TInfEspecieCollectionItem {
    TEspecie tpEspecie = TEspecie::teNumerario;
    Currency vEspecie;
};
using TInfEspecieCollection = TZIDeColecao<TInfEspecieCollectionItem>;

// Sender, recipient or issuer data.
struct TInfRemDest {
    QString CNPJCPF;
    QString IE;
    QString UF;
    QString xNome;
};

struct TInfGTVCollectionItem {
    QString nDoc;
    QString id;
    QString serie;
    QString subserie;
    QDateTime dEmi;
    int nDV = 0;
    Currency qCarga;
    TInfEspecieCollection infEspecie;
    TInfRemDest rem;
    TInfRemDest dest;
    QString placa;
    QString UF;
    QString RNTRC;
};
using TInfGTVCollection = TZIDeColecao<TInfGTVCollectionItem>;

struct TInfEntregaCollectionItem {
    QString chNFe;
};
using TInfEntregaCollection = TZIDeColecao<TInfEntregaCollectionItem>;

// The MDF-e reference the authority attaches to a CT-e (read only).
struct TMDFe {
    QString chMDFe;
    TModal modal = TModal::mdRodoviario;
    QDateTime dhEmi;
    QString nProt;
    QDateTime dhRecbto;
};

// The detail of an event; each type uses its own subset.
struct TDetEvento {
    QString descEvento;
    QString nProt;
    QString xJust;
    QString xOBS;
    Currency vICMS;
    Currency vICMSST;
    Currency vTPrest;
    Currency vCarga;
    TpcteTomador toma = TpcteTomador::tmRemetente;
    QString UF;
    QString CNPJCPF;
    QString IE;
    TModal modal = TModal::mdRodoviario;
    QString UFIni;
    QString UFFim;
    QDateTime dhEmi;
    QString xRegistro;
    QString nDoc;
    TInfCorrecaoCollection infCorrecao;
    QString xCondUso;
    TInfGTVCollection infGTV;
    QDateTime dhEntrega;
    QString xNome;
    double latitude = 0;
    double longitude = 0;
    QString hashEntrega;
    QDateTime dhHashEntrega;
    TInfEntregaCollection infEntrega;
    QString nProtCE;
    QDateTime dhTentativaEntrega;
    int nTentativa = 0;
    TtpMotivo tpMotivo = TtpMotivo::tmNaoEncontrado;
    QString xJustMotivo;
    QString hashTentativaEntrega;
    QDateTime dhHashTentativaEntrega;
    QString nProtIE;
    TMDFe MDFe;
    TInfRemDest emit;
    // Fiscal passage and MDF-e events the authority registers on a CT-e (read only).
    int cUFTransito = 0;
    int cUnidFiscal = 0;
    QString xUnidFiscal;
    QDateTime dhPass;
    QString CPFFunc;
    QString xFunc;
    QString tpTransm;
    QString tpSentido;
    QString placa;
    QString chMDFe;
    QString SegCodBarras;

    // Whatever it is given, stores the fixed conditions of use.
    void SetxCondUso(const QString &) { xCondUso = XCondUsoCartaCorrecaoCTe; }
};

struct TInfEvento {
    QString Id;
    TZIDeTipoAmbiente tpAmb = TZIDeTipoAmbiente::taProducao;
    QString CNPJ;
    int cOrgao = 0; // 0: the state of the key
    QString chCTe;
    QDateTime dhEvento;
    TZIDeTipoEvento tpEvento = TZIDeTipoEvento::teCCe;
    int nSeqEvento = 0;
    QString versaoEvento;
    TDetEvento detEvento;

    // cOrgao, or the state code at the start of the key (0 when none).
    int ObterCOrgao() const;
    // The six-digit code of tpEvento; empty when it has none.
    QString ObterTpEventoStr() const;
    QString ObterDescEvento() const { return DescricaoEventoCTe(tpEvento); }
};

// The authority's answer for one event.
struct TRetInfEvento : TZIDeRetInfEventoBase {
    QString chCTe;
    TZIDeTipoEvento tpEvento = TZIDeTipoEvento::teCCe;
    QString xEvento;
    int nSeqEvento = 0;
    QString CNPJDest;
    QDateTime dhRegEvento;
    QString nProt;
    // For an accepted event, the procEventoCTe document built by the event service;
    // for an answer item as read, the answer's infEvento element.
    QString XML;
    QString NomeArquivo;
};

struct TInfEventoCollectionItem : TZIDeEventoItem<TInfEvento, TRetInfEvento> {
    TSignature Signature;
};
using TInfEventoCollection = TZIDeColecao<TInfEventoCollectionItem>;

using TRetInfeventoCollectionItem = TZIDeRetEventoItem<TRetInfEvento>;
using TRetInfEventoCollection = TZIDeColecao<TRetInfeventoCollectionItem>;

// Reader of the documents that carry a CT-e event. Set XmlRetorno, call LerXml.
// Reading appends to retEvento; use a fresh object for each document.
class TRetEventoCTe
{
public:
    TRetEventoCTe() = default;
    TRetEventoCTe(const TRetEventoCTe &) = delete;
    TRetEventoCTe &operator=(const TRetEventoCTe &) = delete;

    // False for an empty text, malformed XML, a garbled value or a procEventoCTe
    // without its event; what was read before a failure stays. Never raises.
    bool LerXml();

    QString versao;
    TZIDeTipoAmbiente tpAmb = TZIDeTipoAmbiente::taProducao;
    QString verAplic;
    int cStat = 0;
    QString xMotivo;
    TRetInfEventoCollection retEvento;
    TInfEvento InfEvento;
    TSignature Signature;
    QString XmlRetorno;
    // The event as received when read out of a situation answer.
    QString XmlEvento;

private:
    void LerInfEvento(const TZIDeXmlNode *inf);
    void LerDetalhe(const TZIDeXmlNode *det);
    void LerResposta(const TZIDeXmlNode *inf);
};

// The event request: its list of events and the eventoCTe document of the first.
class TEventoCTe : public TZIDeEventoXmlWriter
{
public:
    TEventoCTe();
    ~TEventoCTe() override;

    // Writes the document of event 0 into XML (one line) and stores its Id. Content
    // problems become alerts; an empty list writes nothing and returns false.
    bool GerarXml() override;
    TZIDeXmlWriterOptions *GetOpcoes() const { return Opcoes(); }

    // Reads an event document (procEventoCTe, eventoCTe, evento or retEventoCTe) into a
    // new item appended to Evento, also when it does not read; returns the reader's result.
    bool LerXMLFromString(const QString &xml);
    // The same from a file; an unreadable file raises.
    bool LerXML(const QString &caminho);

    qint64 idLote = 0;
    TInfEventoCollection Evento;
    QString Versao = QStringLiteral("4.00");
    QString XML;
    TVersaoCTe VersaoDF = TVersaoCTe::ve400;

protected:
    std::unique_ptr<TZIDeXmlWriterOptions> CriarOpcoes() override;

private:
    // What a read-back takes from the reader beyond the event's head (see
    // LeituraEvento::LerNaLista): the detail, the signature and the answer.
    static void CopiarLido(TRetEventoCTe &leitor, TInfEventoCollectionItem &item);

    using Elemento = std::unique_ptr<TZIDeXmlNode>;
    Elemento GerarInfEvento(TInfEvento &inf);
    Elemento GerarDetEvento(const TInfEvento &inf);
    void GerarIE(TZIDeXmlNode *pai, const QString &id, const QString &ie, const QString &uf);
    void GerarRemDest(TZIDeXmlNode *pai, const QString &nome, const TInfRemDest &p, const QStringList &ids);
};

} // namespace cte
