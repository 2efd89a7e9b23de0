#pragma once

// The in-memory model of NF-e events: the events of one batch, each with its
// information (TInfEvento), its type-specific detail (TDetEvento) and the
// authority's answer for it (TRetInfEvento). Every event type shares these
// classes; which fields matter depends on tpEvento.
//
// Plain data: scalars named after their XML tags, groups created and freed with
// their owner, lists that own their items (New, GetItem, Count, Clear).
// Constructors leave every scalar at zero, empty or the first value of its
// enumeration. The classes live in the namespace NFeEvento because the CT-e and
// MDF-e families have event classes of the same names.

#include "dfe/ZIDeColecao.h"
#include "dfe/codes/ZIDeConversaoEventoNFe.h"
#include "dfe/codes/ZIDeDFeConversao.h"
#include "dfe/xml/ZIDeSignature.h"
#include "platform/core/Currency.h"

#include <QDateTime>
#include <QString>

// Document referenced by an NF-e item or by an item of a consumption event.
struct TDFeReferenciado {
    QString chaveAcesso;
    int nItem = 0;
};

namespace NFeEvento {

// The fixed conditions of use of a correction letter (525 characters, no accents).
extern const QString XCondUsoCartaCorrecao;

struct TDestinatario {
    QString UF;
    QString CNPJCPF;
    QString idEstrangeiro;
    QString IE;
};

struct TitemPedidoCollectionItem {
    Currency qtdeItem;
    int numItem = 0;
};
using TitemPedidoCollection = TZIDeColecao<TitemPedidoCollectionItem>;

struct TautXMLCollectionItem {
    QString CNPJCPF;
};
using TautXMLCollection = TZIDeColecao<TautXMLCollectionItem>;

struct TdetPagCollectionItem {
    TpcnIndicadorPagamento indPag{};
    TFormaPagamento tPag{};
    QString xPag;
    Currency vPag;
    QDateTime dPag;
    QString CNPJPag;
    QString UFPag;
    QString CNPJIF;
    TBandeiraCartao tBand{};
    QString cAut;
    QString CNPJReceb;
    QString UFReceb;
};
using TdetPagCollection = TZIDeColecao<TdetPagCollectionItem>;

// gIBS or gCBS of a presumed-credit item; cpNenhum means the group is absent.
struct TgIBSgCBS {
    TcCredPres cCredPres = TcCredPres::cpNenhum;
    double pCredPres = 0;
    double vCredPres = 0;
};

struct TgCredPresCollectionItem {
    int nItem = 0;
    double vBC = 0;
    TgIBSgCBS gIBS;
    TgIBSgCBS gCBS;
};
using TgCredPresCollection = TZIDeColecao<TgCredPresCollectionItem>;

struct TgControleEstoque {
    double qConsumo = 0;
    QString uConsumo;
};
struct TgConsumoCollectionItem {
    int nItem = 0;
    double vIBS = 0;
    double vCBS = 0;
    TgControleEstoque gControleEstoque;
    TDFeReferenciado DFeReferenciado;
};
using TgConsumoCollection = TZIDeColecao<TgConsumoCollectionItem>;

struct TgControleEstoqueZFM {
    double qtde = 0;
    QString unidade;
};
struct TgConsumoZFMCollectionItem {
    int nItem = 0;
    double vIBS = 0;
    double vCBS = 0;
    TgControleEstoqueZFM gControleEstoque;
};
using TgConsumoZFMCollection = TZIDeColecao<TgConsumoZFMCollectionItem>;

struct TgControleEstoquePerecimento {
    double qPerecimento = 0;
    QString uPerecimento;
};
struct TgPerecimentoCollectionItem {
    int nItem = 0;
    double vIBS = 0;
    double vCBS = 0;
    TgControleEstoquePerecimento gControleEstoque;
};
using TgPerecimentoCollection = TZIDeColecao<TgPerecimentoCollectionItem>;

struct TgControleEstoquePerecimentoForn {
    double qPerecimento = 0;
    QString uPerecimento;
    double vCBS = 0;
    double vIBS = 0;
};
struct TgPerecimentoFornCollectionItem {
    int nItem = 0;
    double vIBS = 0;
    double vCBS = 0;
    TgControleEstoquePerecimentoForn gControleEstoque;
};
using TgPerecimentoFornCollection = TZIDeColecao<TgPerecimentoFornCollectionItem>;

struct TgControleEstoqueImobilizacao {
    double qImobilizado = 0;
    QString uImobilizado;
};
struct TgImobilizacaoCollectionItem {
    int nItem = 0;
    double vIBS = 0;
    double vCBS = 0;
    TgControleEstoqueImobilizacao gControleEstoque;
};
using TgImobilizacaoCollection = TZIDeColecao<TgImobilizacaoCollectionItem>;

struct TgControleEstoqueComb {
    double qComb = 0;
    QString uComb;
};
struct TgConsumoCombCollectionItem {
    int nItem = 0;
    double vIBS = 0;
    double vCBS = 0;
    TgControleEstoqueComb gControleEstoque;
};
using TgConsumoCombCollection = TZIDeColecao<TgConsumoCombCollectionItem>;

struct TgControleEstoqueItemNaoFornecido {
    double qNaoFornecida = 0;
    QString uNaoFornecida;
};
struct TgItemNaoFornecidoCollectionItem {
    int nItem = 0;
    double vIBS = 0;
    double vCBS = 0;
    TgControleEstoqueItemNaoFornecido gControleEstoque;
};
using TgItemNaoFornecidoCollection = TZIDeColecao<TgItemNaoFornecidoCollectionItem>;

struct TgCreditoCollectionItem {
    int nItem = 0;
    double vCredIBS = 0;
    double vCredCBS = 0;
};
using TgCreditoCollection = TZIDeColecao<TgCreditoCollectionItem>;

class TDetEvento
{
public:
    TDetEvento() = default;
    TDetEvento(const TDetEvento &) = delete;
    TDetEvento &operator=(const TDetEvento &) = delete;
    TDetEvento(TDetEvento &&) = default;
    TDetEvento &operator=(TDetEvento &&) = default;

    // Stores the text; an empty text stores the fixed correction-letter conditions instead.
    void DefinirXCondUso(const QString &texto);
    void DefinirIndAceitacao(TIndAceitacao valor) { indAceitacao = valor; }

    QString descEvento;
    QString xCorrecao;
    QString xCondUso;
    QString nProt;
    QString xJust;
    int cOrgaoAutor = 0;
    TTipoAutor tpAutor{};
    QString verAplic;
    QDateTime dhEmi;
    TTipoNFe tpNF{};
    QString IE;
    TDestinatario dest;
    Currency vNF;
    Currency vICMS;
    Currency vST;
    TitemPedidoCollection itemPedido;
    QString idPedidoCancelado;
    QString chNFeRef;
    QDateTime dhEntrega;
    QString nDoc;
    QString xNome;
    double latGPS = 0;
    double longGPS = 0;
    QString hashComprovante;
    QDateTime dhHashComprovante;
    QString nProtEvento;
    TautXMLCollection autXML;
    TAutorizacao tpAutorizacao{};
    QDateTime dhTentativaEntrega;
    int nTentativa = 0;
    TtpMotivo tpMotivo{};
    QString xJustMotivo;
    QString hashTentativaEntrega;
    QDateTime dhHashTentativaEntrega;
    QString UF; // state whose UTC offset the two delivery-attempt moments take; never written
    TdetPagCollection detPag;
    QString tpEventoAut;
    TgCredPresCollection gCredPres;
    TgConsumoCollection gConsumo;
    TgPerecimentoCollection gPerecimento;
    TgImobilizacaoCollection gImobilizacao;
    TgConsumoCombCollection gConsumoComb;
    TgCreditoCollection gCredito;
    TIndAceitacao indAceitacao{};
    TgConsumoZFMCollection gConsumoZFM;
    TgPerecimentoFornCollection gPerecimentoForn;
    TgItemNaoFornecidoCollection gItemNaoFornecido;
    QDateTime dPrevEntrega;
};

class TInfEvento
{
public:
    TInfEvento() = default;
    TInfEvento(const TInfEvento &) = delete;
    TInfEvento &operator=(const TInfEvento &) = delete;
    TInfEvento(TInfEvento &&) = default;
    TInfEvento &operator=(TInfEvento &&) = default;

    // cOrgao when set; otherwise the state code in the first two characters of
    // the key (0 when they are not digits or the key is empty).
    int ObterCOrgao() const;
    // Six-digit code of tpEvento ("110110" for teCCe); empty when it has none.
    QString ObterTpEventoStr() const;
    // Fixed description of tpEvento; empty for the types that have none.
    QString ObterDescEvento() const;

    QString Id;
    TZIDeTipoAmbiente tpAmb{};
    QString CNPJCPF;
    int cOrgao = 0;
    QString chNFe;
    QDateTime dhEvento;
    TZIDeTipoEvento tpEvento{};
    int nSeqEvento = 0;
    QString verEvento;
    TDetEvento detEvento;
};

// Fixed description of an NF-e event type (see TInfEvento::ObterDescEvento).
QString DescricaoEvento(TZIDeTipoEvento tipo);

struct TRetchNFePendCollectionItem {
    QString chNFePend;
};
using TRetchNFePendCollection = TZIDeColecao<TRetchNFePendCollectionItem>;

// The authority's answer for one event.
class TRetInfEvento
{
public:
    TRetInfEvento() = default;
    TRetInfEvento(const TRetInfEvento &) = delete;
    TRetInfEvento &operator=(const TRetInfEvento &) = delete;
    TRetInfEvento(TRetInfEvento &&) = default;
    TRetInfEvento &operator=(TRetInfEvento &&) = default;

    QString Id;
    QString NomeArquivo;
    TZIDeTipoAmbiente tpAmb{};
    QString verAplic;
    int cOrgao = 0;
    int cStat = 0;
    QString xMotivo;
    QString chNFe;
    TZIDeTipoEvento tpEvento{};
    QString xEvento;
    int nSeqEvento = 0;
    QString CNPJCPFDest;
    QString emailDest;
    int cOrgaoAutor = 0;
    QDateTime dhRegEvento;
    QString nProt;
    TRetchNFePendCollection chNFePend;
    QString XML;
};

// One event of a batch: the event, its signature values, its answer and the
// text it was read back from.
struct TInfEventoCollectionItem {
    TInfEvento infEvento;
    TSignature Signature;
    TRetInfEvento RetInfEvento;
    QString XML;
};
using TInfEventoCollection = TZIDeColecao<TInfEventoCollectionItem>;

} // namespace NFeEvento
