// Reading stored NF-e events back into the event list, through the event answer reader.
#include "nfe/events/EventoNFe.h"

#include "dfe/messages/ZIDeRetEventoNFe.h"
#include "dfe/xml/ZIDeXmlDocument.h"

#include <QFile>
#include <stdexcept>

using namespace NFeEvento;

namespace {

template <typename Lista, typename Copiar>
void CopiarLista(const Lista &origem, Lista &destino, Copiar copiar)
{
    for (auto *item : origem)
        copiar(*item, *destino.New());
}

} // namespace

bool TEventoNFe::LerXML(const QString &caminho)
{
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("Não foi possível abrir o arquivo %1: %2")
                                     .arg(caminho, arquivo.errorString())
                                     .toStdString());
    arquivo.close();
    // Read in its declared encoding; a file above the size cap is refused unread.
    return LerXMLFromString(LerArquivoXml(caminho));
}

bool TEventoNFe::LerXMLFromString(const QString &xml)
{
    TRetEventoNFe leitor;
    leitor.XmlRetorno = xml;
    // An event that does not read adds nothing: a half-read item would pass for a
    // stored event.
    if (!leitor.LerXml())
        return false;

    TInfEventoCollectionItem &item = *evento.New();
    item.XML = xml;

    const TInfEvento &o = leitor.infEvento;
    TInfEvento &e = item.infEvento;
    e.Id = o.Id;
    e.tpAmb = o.tpAmb;
    e.CNPJCPF = o.CNPJCPF;
    e.chNFe = o.chNFe;
    e.dhEvento = o.dhEvento;
    e.tpEvento = o.tpEvento;
    e.nSeqEvento = o.nSeqEvento;
    e.verEvento = o.verEvento;
    e.cOrgao = o.ObterCOrgao();

    const TDetEvento &od = o.detEvento;
    TDetEvento &d = e.detEvento;
    d.descEvento = od.descEvento;
    d.xCorrecao = od.xCorrecao;
    d.nProt = od.nProt;
    d.xJust = od.xJust;
    d.chNFeRef = od.chNFeRef;
    d.cOrgaoAutor = od.cOrgaoAutor;
    d.tpAutor = od.tpAutor;
    d.verAplic = od.verAplic;
    d.dhEmi = od.dhEmi;
    d.tpNF = od.tpNF;
    d.IE = od.IE;
    d.dest = od.dest;
    d.vNF = od.vNF;
    d.vICMS = od.vICMS;
    d.vST = od.vST;
    CopiarLista(od.itemPedido, d.itemPedido, [](const auto &a, auto &b) {
        b.numItem = a.numItem;
        b.qtdeItem = a.qtdeItem;
    });
    d.idPedidoCancelado = od.idPedidoCancelado;
    d.dhEntrega = od.dhEntrega;
    d.nDoc = od.nDoc;
    d.xNome = od.xNome;
    d.latGPS = od.latGPS;
    d.longGPS = od.longGPS;
    d.hashComprovante = od.hashComprovante;
    d.dhHashComprovante = od.dhHashComprovante;
    d.nProtEvento = od.nProtEvento;
    d.tpAutorizacao = od.tpAutorizacao;
    d.dhTentativaEntrega = od.dhTentativaEntrega;
    d.nTentativa = od.nTentativa;
    d.tpMotivo = od.tpMotivo;
    d.xJustMotivo = od.xJustMotivo;
    d.hashTentativaEntrega = od.hashTentativaEntrega;
    d.dhHashTentativaEntrega = od.dhHashTentativaEntrega;
    d.UF = od.UF;
    CopiarLista(od.detPag, d.detPag, [](const auto &a, auto &b) { b = a; });
    d.DefinirXCondUso(od.xCondUso);
    if (od.autXML.Count() > 0)
        d.autXML.New()->CNPJCPF = od.autXML.GetItem(0)->CNPJCPF;

    using E = TZIDeTipoEvento;
    auto copiarPar = [](const auto &a, auto &b) {
        b.nItem = a.nItem;
        b.vIBS = a.vIBS;
        b.vCBS = a.vCBS;
        b.gControleEstoque = a.gControleEstoque;
    };
    switch (e.tpEvento) {
    case E::teCancGenerico:
        d.tpEventoAut = od.tpEventoAut;
        d.nProtEvento = od.nProtEvento;
        break;
    case E::teImporALCZFM:
        CopiarLista(od.gConsumoZFM, d.gConsumoZFM, copiarPar);
        break;
    case E::tePerecPerdaRouboFurtoTranspContratFornec:
        CopiarLista(od.gPerecimentoForn, d.gPerecimentoForn, copiarPar);
        break;
    case E::teFornecNaoRealizPagAntec:
        CopiarLista(od.gItemNaoFornecido, d.gItemNaoFornecido, copiarPar);
        break;
    case E::teAtualizacaoDataPrevisaoEntrega:
        d.dPrevEntrega = od.dPrevEntrega;
        break;
    case E::teSolicApropCredPres:
        CopiarLista(od.gCredPres, d.gCredPres, [](const auto &a, auto &b) { b = a; });
        break;
    case E::teDestItemConsPessoal:
        CopiarLista(od.gConsumo, d.gConsumo, [&](const auto &a, auto &b) {
            copiarPar(a, b);
            b.DFeReferenciado = a.DFeReferenciado;
        });
        break;
    case E::tePerecPerdaRouboFurtoTranspContratAqu:
        CopiarLista(od.gPerecimento, d.gPerecimento, copiarPar);
        break;
    case E::teAceiteDebitoApuracaoNotaCredito:
    case E::teManifPedTransfCredIBSSucessao:
    case E::teManifPedTransfCredCBSSucessao:
        d.DefinirIndAceitacao(od.indAceitacao);
        break;
    case E::teImobilizacaoItem:
        CopiarLista(od.gImobilizacao, d.gImobilizacao, copiarPar);
        break;
    case E::teSolicApropCredCombustivel:
        CopiarLista(od.gConsumoComb, d.gConsumoComb, copiarPar);
        break;
    case E::teSolicApropCredBensServicos:
        CopiarLista(od.gCredito, d.gCredito, [](const auto &a, auto &b) { b = a; });
        break;
    default:
        break;
    }

    item.Signature.Assign(leitor.Signature);

    if (leitor.retEvento.Count() > 0) {
        const TRetInfEvento &r = leitor.retEvento.GetItem(0)->RetInfEvento;
        TRetInfEvento &ret = item.RetInfEvento;
        ret.Id = r.Id;
        ret.tpAmb = r.tpAmb;
        ret.verAplic = r.verAplic;
        ret.cOrgao = r.cOrgao;
        ret.cStat = r.cStat;
        ret.xMotivo = r.xMotivo;
        ret.chNFe = r.chNFe;
        ret.tpEvento = r.tpEvento;
        ret.xEvento = r.xEvento;
        ret.nSeqEvento = r.nSeqEvento;
        ret.cOrgaoAutor = r.cOrgaoAutor;
        ret.CNPJCPFDest = r.CNPJCPFDest;
        ret.emailDest = r.emailDest;
        ret.dhRegEvento = r.dhRegEvento;
        ret.nProt = r.nProt;
        ret.XML = r.XML;
    }
    return true;
}
