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
#include "dfe/ZIDePedidoEvento.h"
#include "dfe/codes/ZIDeConversao.h"
#include "dfe/codes/ZIDeDFeConversao.h"
#include "dfe/messages/ZIDeEventoTransporte.h"
#include "dfe/messages/ZIDeLeituraEvento.h"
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

// The element of the detail group of an event type ("ev..."); null for a type
// without one.
const char *GrupoEventoCTe(TZIDeTipoEvento tipo);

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

struct TInfEvento : TZIDeInfEvento<TDetEvento, TZIDeTipoEvento::teCCe, DescricaoEventoCTe> {
    QString chCTe;

    int ObterCOrgao() const { return OrgaoOuDaChave(chCTe); }
    QString ObterTpEventoStr() const { return CodigoTpEvento(); }
};

// The authority's answer for one event; for an accepted event the event service
// puts the procEventoCTe document in XML.
struct TRetInfEvento : TZIDeRetInfEvento<TZIDeTipoEvento::teCCe> {
    QString chCTe;
    QString CNPJDest;
};

// The names of the CT-e's event documents (eventoCTe, procEventoCTe,
// retEventoCTe) and their namespace.
const TZIDeDescricaoEvento &DescricaoDocumentosEventoCTe();

struct TInfEventoCollectionItem : TZIDeEventoItem<TInfEvento, TRetInfEvento> {};
using TInfEventoCollection = TZIDeColecao<TInfEventoCollectionItem>;

// Reader of the documents that carry a CT-e event (retEventoCTe, eventoCTe/evento,
// procEventoCTe). Set XmlRetorno, call LerXml; reading appends to retEvento: use a
// fresh object for each document. An absent environment reads as production.
class TRetEventoCTe : public LeituraEvento::TLeitorEvento<TInfEvento, TRetInfEvento>
{
public:
    TRetEventoCTe();
    // False for an empty text, malformed XML, a garbled value or a procEventoCTe
    // without its event; what was read before a failure stays. Never raises.
    bool LerXml() { return Ler(versao); }

    QString versao;
    QString verAplic;
    // The event as received when read out of a situation answer.
    QString XmlEvento;

protected:
    void LerGrupo(const TZIDeXmlNode *g) override;
    void LerRespostaPropria(const TZIDeXmlNode *inf, TRetInfEvento &r) override;
};

// The event request: its list of events and the eventoCTe document of the first
// (the sequence with three digits in layout 4.00).
class TEventoCTe : public TZIDePedidoEvento<TRetEventoCTe, TInfEventoCollectionItem>
{
public:
    TEventoCTe();
    ~TEventoCTe() override;

    TVersaoCTe VersaoDF = TVersaoCTe::ve400;

protected:
    void AntesDeGerar() override;
    int DigitosSequencia() const override;
    Elemento GerarDetEvento(const TInfEvento &inf) override;
    void CopiarDetalhe(TInfEvento &lido, TInfEvento &para) override;

private:
    void GerarIE(TZIDeXmlNode *pai, const QString &id, const QString &ie, const QString &uf);
    void GerarRemDest(TZIDeXmlNode *pai, const QString &nome, const TInfRemDest &p, const QStringList &ids);
};

} // namespace cte
