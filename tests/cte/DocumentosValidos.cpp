/*
 * Turns a CT-e already read from a fixture into one whose identifiers have correct check digits,
 * and then into a CT-e of another modal. DadosValidos overwrites items that the lists must already
 * hold, while the modal functions set ide.modal, fill the matching group and append to its lists.
 * Calling a modal function twice on one model therefore doubles those lists. The road group is not
 * cleared when another modal is chosen. The two keys are built during static initialisation, so
 * another source file's static initialisers must not rely on them.
 */
#include "DocumentosValidos.h"

#include "dfe/codes/ZIDeDFeUtil.h"

using namespace cte;

namespace DocumentosValidos {

// A valid NF-e key of a valid CNPJ.
const QString kChaveNFe = ZIDeDFeUtil::GerarChaveAcesso(41, QDateTime(QDate(2024, 12, 9), QTime(8, 0)),
                                                        QStringLiteral("11222333000181"), 1, 456, 1, 1000456, 55);

// A valid NF-e key issued under an alphanumeric CNPJ: letters in positions 7-18.
const QString kChaveNFeAlfanumerica = ZIDeDFeUtil::GerarChaveAcesso(
    41, QDateTime(QDate(2024, 12, 9), QTime(8, 0)), QStringLiteral("12ABC34501DE35"), 1, 457, 1, 1000457, 55);

// Needs a model with at least two autXML, two infNFe, one previous document with an electronic key
// and one occ, as cte-normal.xml gives. The exped party is not touched, as that fixture already
// gives it the CPF used below for autXML.
void DadosValidos(TCTe &cte)
{
    cte.ide.cCT = 0; // drawn by the writer
    // Check digits of 11222333000181: the weighted sum of the first twelve digits is 102,
    // remainder 3 by 11, so 11 - 3 = 8; with that 8 included the sum is 120, remainder 10, so 1.
    cte.emit.CNPJCPF = QStringLiteral("11222333000181");
    cte.infRespTec.CNPJ = QStringLiteral("11222333000181");
    for (TautXMLCollectionItem *a : {cte.autXML.GetItem(0)})
        a->CNPJCPF = QStringLiteral("11222333000181");
    // The second authorised party is a person, so CNPJCPF is exercised with 11 digits as well as
    // 14.
    cte.autXML.GetItem(1)->CNPJCPF = QStringLiteral("12345678909");
    cte.ide.toma4.CNPJCPF = QStringLiteral("11222333000181");
    cte.rem.CNPJCPF = QStringLiteral("11222333000181");
    cte.receb.CNPJCPF = QStringLiteral("11222333000181");
    cte.dest.CNPJCPF = QStringLiteral("11222333000181");
    TInfCTeNorm &n = cte.infCTeNorm;
    n.infDoc.infNFe.GetItem(0)->chave = kChaveNFe;
    n.infDoc.infNFe.GetItem(1)->chave = kChaveNFe;
    n.docAnt.emiDocAnt.GetItem(0)->CNPJCPF = QStringLiteral("11222333000181");
    n.docAnt.emiDocAnt.GetItem(0)->idDocAnt.GetItem(0)->idDocAntEle.GetItem(0)->chCTe = kChaveNFe;
    n.rodo.occ.GetItem(0)->emiOcc.CNPJ = QStringLiteral("11222333000181");
}

void Aereo(TCTe &cte)
{
    cte.ide.modal = TModal::mdAereo;
    TAereo &a = cte.infCTeNorm.aereo;
    a.nMinu = 123456789;
    a.nOCA = QStringLiteral("12345678901");
    // A valid date with a null QTime gives midnight; only the day matters here.
    a.dPrevAereo = QDateTime(QDate(2024, 12, 14), QTime());
    a.natCarga.xDime = QStringLiteral("1234X1234X1234");
    // New appends an item and returns it, so the codes stay in the order of these calls.
    a.natCarga.cInfManu.New()->cInfManu = TpInfManu::imSAC;
    a.natCarga.cInfManu.New()->cInfManu = TpInfManu::imOUTRO;
    a.tarifa.CL = QStringLiteral("G");
    a.tarifa.cTar = QStringLiteral("T1");
    a.tarifa.vTar = Currency::parse(QStringLiteral("850.40"));
    auto *p = a.peri.New();
    p->nONU = QStringLiteral("1203");
    p->qTotEmb = QStringLiteral("2 TAMBORES");
    p->qTotProd = QStringLiteral("200");
    p->uniAP = TpUniMed::umLitros;
}

void Aquaviario(TCTe &cte)
{
    cte.ide.modal = TModal::mdAquaviario;
    TAquav &a = cte.infCTeNorm.aquav;
    a.vPrest = Currency::parse(QStringLiteral("1500.50"));
    a.vAFRMM = Currency::parse(QStringLiteral("37.51"));
    a.xNavio = QStringLiteral("NAVIO TESTE");
    a.balsa.New()->xBalsa = QStringLiteral("BALSA 1");
    a.nViag = QStringLiteral("77");
    a.direc = TpcteDirecao::drSul;
    a.irin = QStringLiteral("PP1234");
    // The container is filled through the pointer New returns: one seal and one electronic note go
    // into its own nested lists.
    auto *c = a.detCont.New();
    c->nCont = QStringLiteral("MSCU1234567");
    c->lacre.New()->nLacre = QStringLiteral("L-1");
    // The layout takes the paper notes or the electronic ones of a container, not both.
    auto *nfe = c->infDoc.infNFe.New();
    nfe->chave = kChaveNFe;
    nfe->unidRat = 2;
    a.tpNav = TTipoNavegacao::tnCabotagem;
}

void Ferroviario(TCTe &cte)
{
    cte.ide.modal = TModal::mdFerroviario;
    TFerrov &f = cte.infCTeNorm.ferrov;
    // Mutual traffic is what the trafMut group describes, so the type and the group are set
    // together.
    f.tpTraf = TpcteTipoTrafego::ttMutuo;
    f.trafMut.respFat = TpcteTrafegoMutuo::tmOrigem;
    f.trafMut.ferrEmi = TpcteTrafegoMutuo::tmDestino;
    f.trafMut.vFrete = Currency::parse(QStringLiteral("900.00"));
    f.trafMut.chCTeFerroOrigem = kChaveNFe;
    auto *e = f.ferroEnv.New();
    e->CNPJ = QStringLiteral("11222333000181");
    e->cInt = QStringLiteral("F1");
    e->IE = QStringLiteral("1234567890");
    e->xNome = QStringLiteral("FERROVIA PARCEIRA SA");
    e->enderFerro.xLgr = QStringLiteral("RUA DOS TRILHOS");
    e->enderFerro.nro = QStringLiteral("100");
    e->enderFerro.xBairro = QStringLiteral("CENTRO");
    e->enderFerro.cMun = 4106902;
    e->enderFerro.xMun = QStringLiteral("CURITIBA");
    e->enderFerro.CEP = 80010000;
    e->enderFerro.UF = QStringLiteral("PR");
    f.fluxo = QStringLiteral("FLX-1");
}

void Dutoviario(TCTe &cte)
{
    cte.ide.modal = TModal::mdDutoviario;
    TDuto &d = cte.infCTeNorm.duto;
    // This tariff is a double with six decimals, unlike the air tariff, which is a Currency parsed
    // from text.
    d.vTar = 12.345678;
    d.dIni = QDateTime(QDate(2024, 12, 1), QTime());
    d.dFim = QDateTime(QDate(2024, 12, 31), QTime());
    d.classDuto = TclassDuto::tcdGasoduto;
    d.tpContratacao = TtpContratacao::tcPontaPonto;
    d.codPontoEntrada = QStringLiteral("PE01");
    d.codPontoSaida = QStringLiteral("PS02");
    d.nContrato = QStringLiteral("CT-2024-01");
}

// Sets single fields only and appends to no list, so unlike Aereo, Aquaviario and Ferroviario it
// can be repeated without effect.
void Multimodal(TCTe &cte)
{
    cte.ide.modal = TModal::mdMultimodal;
    TMultimodal &m = cte.infCTeNorm.multimodal;
    m.COTM = QStringLiteral("COTM-123");
    m.indNegociavel = TpcnindNegociavel::inNegociavel;
    m.xSeg = QStringLiteral("SEGURADORA X");
    m.CNPJ = QStringLiteral("11222333000181");
    m.nApol = QStringLiteral("AP-1");
    m.nAver = QStringLiteral("AV-1");
}

} // namespace DocumentosValidos
