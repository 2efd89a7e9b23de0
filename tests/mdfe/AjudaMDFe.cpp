/*
 * Builds sample manifests for the MDF-e tests, turns them into XML and back, and picks values out
 * of the result. The modal fillers start from the minimum manifest and add the data of one kind of
 * transport; air and water also swap the NF-e for a CT-e. A filled object goes through the writer,
 * which yields the XML, the alerts and the key. The XPath and fragment helpers then work on that
 * XML.
 */
#include "AjudaMDFe.h"

#include "dfe/codes/ZIDeDFeUtil.h"
#include "mdfe/xml/MDFeXmlReader.h"
#include "testutil/Ambiente.h"
#include "testutil/schemas/ValidacaoSchema.h"

#include <QDir>
#include <QFile>
#include <QTimeZone>

using namespace mdfe;

namespace {
const char *const kNs = "http://www.portalfiscal.inf.br/mdfe";

// Uses a fixed offset of -3 hours, so the result does not depend on the time zone or daylight
// saving rules of the machine.
QDateTime EmBrasilia(int ano, int mes, int dia, int hora, int minuto)
{
    return QDateTime(QDate(ano, mes, dia), QTime(hora, minuto), QTimeZone(-3 * 3600));
}
} // namespace

// The options are changed before GerarXml so that they take part in the generation; an empty
// function leaves the writer's defaults. Alerts and key are collected afterwards.
EscritaMDFe EscreverMDFe(TMDFe &m, const std::function<void(TMDFeXmlWriterOptions &)> &opcoes)
{
    TMDFeXmlWriter w(&m);
    if (opcoes)
        opcoes(*w.Opcoes());
    w.GerarXml();
    return {w.Documento()->ObterXml(), w.ListaDeAlertas(), w.Chave()};
}

EscritaMDFe EscreverMDFe(TMDFe &m, int idCSRT, const QString &csrt)
{
    TMDFeXmlWriter w(&m);
    w.setIdCSRT(idCSRT);
    w.setCSRT(csrt);
    w.GerarXml();
    return {w.Documento()->ObterXml(), w.ListaDeAlertas(), w.Chave()};
}

void LerMDFe(const QByteArray &xml, TMDFe &m)
{
    TMDFeXmlReader r(&m);
    r.setArquivo(QString::fromUtf8(xml));
    r.LerXml();
}

const QString kCSRTTeste = QStringLiteral("TESTE0CSRT1DE2TROVEX3NAO4REAL5XYZ");

// Nothing is computed from m, so these values stay the same whatever the manifest holds.
void AssinaturaFicticia(TMDFe &m)
{
    m.signature.DigestValue = QStringLiteral("ZGlnZXN0ZGUtdGVzdGUtMjAtYnk=");
    m.signature.SignatureValue = QStringLiteral("YXNzaW5hdHVyYS1kZS10ZXN0ZQ==");
    m.signature.X509Certificate = QStringLiteral("Y2VydGlmaWNhZG8tZGUtdGVzdGU=");
}

// The same model and number give the same inputs for the key, since the other parts are constant.
// The number is used twice: 501 also yields 10000501, which keeps eight digits up to 89999999.
QString ChaveDocumento(int modelo, int numero)
{
    return ZIDeDFeUtil::GerarChaveAcesso(41, EmBrasilia(2024, 4, 20, 8, 0), QStringLiteral("11444777000161"), 1,
                                         numero, 1, 10000000 + numero, modelo);
}

// Adds the data shared by the air, water and rail samples. Lists grow through New(), so a second
// call on the same manifest would add another insurer and another seal.
void PreencherFechamento(TMDFe &m)
{
    auto *s = m.seg.New();
    s->respSeg = TRspSegMDFe::rsTomadorServico;
    s->CNPJCPF = QStringLiteral("11444777000161");
    s->xSeg = QStringLiteral("SEGURADORA TESTE SA");
    s->CNPJ = QStringLiteral("11222333000181");
    s->nApol = QStringLiteral("AP-2024-77");
    s->aver.New()->nAver = QStringLiteral("AV0001");
    s->aver.New()->nAver = QStringLiteral("AV0002");
    m.prodPred.tpCarga = TCarga::tcCargaGeral;
    m.prodPred.xProd = QStringLiteral("PECAS AUTOMOTIVAS");
    m.prodPred.cEAN = QStringLiteral("7891234567895");
    m.prodPred.NCM = QStringLiteral("87089990");
    // The loading place is given by postal code and the unloading place by coordinates, so one
    // sample covers both forms.
    m.prodPred.infLocalCarrega.CEP = 80020310;
    m.prodPred.infLocalDescarrega.latitude = -23.55052;
    m.prodPred.infLocalDescarrega.longitude = -46.633308;
    m.lacres.New()->nLacre = QStringLiteral("M-0001");
    m.autXML.New()->CNPJCPF = QStringLiteral("52998224725");
    m.infAdic.infAdFisco = QStringLiteral("REGIME ESPECIAL 123");
    m.infAdic.infCpl = QStringLiteral("ENTREGA EM HORARIO COMERCIAL");
    m.infRespTec.CNPJ = QStringLiteral("11444777000161");
    m.infRespTec.xContato = QStringLiteral("SUPORTE TROVEX");
    m.infRespTec.email = QStringLiteral("suporte@trovex.test");
    m.infRespTec.fone = QStringLiteral("4133334444");
}

namespace {
// Adds one transport unit holding one cargo unit, both named from id: PRABC gives the seal
// PRABC-L1 and the container CONTPRABC. The quantities differ, 1.50 inside and 2.25 outside, so a
// value written at the wrong level can be noticed.
void UnidadeComCarga(TinfUnidTranspCTeCollection &lista, TUnidTransp tipo, const QString &id)
{
    auto *u = lista.New();
    u->tpUnidTransp = tipo;
    u->idUnidTransp = id;
    u->lacUnidTransp.New()->nLacre = id + QStringLiteral("-L1");
    auto *c = u->infUnidCarga.New();
    c->tpUnidCarga = TUnidCarga::ucContainer;
    c->idUnidCarga = QStringLiteral("CONT") + id;
    c->lacUnidCarga.New()->nLacre = QStringLiteral("LC-9");
    c->qtdRat = Currency::parseC(QStringLiteral("1.50"));
    u->qtdRat = Currency::parseC(QStringLiteral("2.25"));
}

// Carrier with CT-e instead of the minimum's NF-e.
void ComoTransportadora(TMDFe &m)
{
    m.ide.tpEmit = TTpEmitenteMDFe::teTransportadora;
    m.ide.tpTransp = TTransportadorMDFe::ttETC;
    auto *mun = m.infDoc.infMunDescarga.GetItem(0);
    mun->infNFe.Clear();
    auto *cte = mun->infCTe.New();
    cte->chCTe = ChaveDocumento(57, 501);
    cte->indReentrega = QStringLiteral("1");
    // The totals have to follow the swap: no NF-e left, one CT-e added.
    m.tot.qNFe = 0;
    m.tot.qCTe = 1;
}
} // namespace

void PreencherAereo(TMDFe &m)
{
    // The order matters: ComoTransportadora needs the municipality of the minimum manifest, and
    // the code below fetches by index the CT-e that it adds.
    PreencherMinimo(m);
    PreencherFechamento(m);
    ComoTransportadora(m);
    m.ide.modal = TModalMDFe::moAereo;
    Taereo &a = m.aereo;
    a.nac = QStringLiteral("PR");
    a.matr = QStringLiteral("ABC123");
    a.nVoo = QStringLiteral("AB1234");
    a.cAerEmb = QStringLiteral("SBCT");
    a.cAerDes = QStringLiteral("SBGR");
    a.dVoo = EmBrasilia(2024, 5, 3, 0, 0);
    auto *cte = m.infDoc.infMunDescarga.GetItem(0)->infCTe.GetItem(0);
    UnidadeComCarga(cte->infUnidTransp, TUnidTransp::utAeronave, QStringLiteral("PRABC"));
    auto *p = cte->peri.New();
    p->nONU = QStringLiteral("1203");
    p->xNomeAE = QStringLiteral("GASOLINA");
    p->xClaRisco = QStringLiteral("3");
    p->grEmb = QStringLiteral("II");
    p->qTotProd = QStringLiteral("20 L");
    p->qVolTipo = QStringLiteral("1 BOMBONA");
    cte->infEntregaParcial.qtdTotal = Currency::parseC(QStringLiteral("10"));
    cte->infEntregaParcial.qtdParcial = Currency::parseC(QStringLiteral("4"));
    cte->indPrestacaoParcial = TIndicadorEx::tieSim;
    cte->infNFePrestParcial.New()->chNFe = ChaveDocumento(55, 777);
}

void PreencherAquaviario(TMDFe &m)
{
    PreencherMinimo(m);
    PreencherFechamento(m);
    ComoTransportadora(m);
    m.ide.modal = TModalMDFe::moAquaviario;
    Taquav &a = m.aquav;
    a.irin = QStringLiteral("PP1234");
    a.tpEmb = QStringLiteral("01");
    a.cEmbar = QStringLiteral("EMB01");
    a.xEmbar = QStringLiteral("NAVIO TESTE");
    a.nViag = QStringLiteral("2024051");
    a.cPrtEmb = QStringLiteral("BRPNG");
    a.cPrtDest = QStringLiteral("BRSSZ");
    a.prtTrans = QStringLiteral("ITAJAI");
    a.tpNav = TTipoNavegacao::tnCabotagem;
    auto *tc = a.infTermCarreg.New();
    tc->cTermCarreg = QStringLiteral("TCP01");
    tc->xTermCarreg = QStringLiteral("TERMINAL DE CONTEINERES");
    auto *td = a.infTermDescarreg.New();
    td->cTermDescarreg = QStringLiteral("STS02");
    td->xTermDescarreg = QStringLiteral("TERMINAL SANTOS");
    auto *e = a.infEmbComb.New();
    e->cEmbComb = QStringLiteral("BAL01");
    e->xBalsa = QStringLiteral("BALSA UM");
    auto *cv = a.infUnidCargaVazia.New();
    cv->idUnidCargaVazia = QStringLiteral("MSCU1234567");
    cv->tpUnidCargaVazia = TUnidCarga::ucContainer;
    auto *tv = a.infUnidTranspVazia.New();
    tv->idUnidTranspVazia = QStringLiteral("ABC1D23");
    tv->tpUnidTranspVazia = TUnidTransp::utRodoTracao;
    a.MMSI = QStringLiteral("710000123");
    auto *mun = m.infDoc.infMunDescarga.GetItem(0);
    UnidadeComCarga(mun->infCTe.GetItem(0)->infUnidTransp, TUnidTransp::utNavio, QStringLiteral("NAV01"));
    // The carried manifest, with a model 58 key, sits beside the CT-e in the same municipality and
    // is counted in qMDFe below. Its unit BAL01 repeats the code of the barge in infEmbComb.
    auto *t = mun->infMDFeTransp.New();
    t->chMDFe = ChaveDocumento(58, 900);
    UnidadeComCarga(t->infUnidTransp, TUnidTransp::utBalsa, QStringLiteral("BAL01"));
    m.tot.qMDFe = 1;
}

void PreencherFerroviario(TMDFe &m)
{
    PreencherMinimo(m);
    PreencherFechamento(m);
    // Item 0 is there once PreencherFechamento has run; its responsible party changes from the
    // service taker to the issuer. ComoTransportadora is not called, so the NF-e of the minimum
    // manifest stays and is used below.
    m.seg.GetItem(0)->respSeg = TRspSegMDFe::rsEmitente;
    m.ide.modal = TModalMDFe::moFerroviario;
    Tferrov &f = m.ferrov;
    f.xPref = QStringLiteral("R1A0234");
    f.dhTrem = EmBrasilia(2024, 5, 2, 12, 30);
    f.xOri = QStringLiteral("CTB");
    f.xDest = QStringLiteral("SPO");
    // Has to match the number of wagons the loop adds.
    f.qVag = 2;
    for (int i = 1; i <= 2; ++i) {
        auto *v = f.vag.New();
        v->pesoBC = Currency::parseC(QStringLiteral("12.5"));
        v->pesoR = Currency::parseC(QStringLiteral("80.125"));
        v->tpVag = QStringLiteral("HFE");
        v->serie = QStringLiteral("ABC");
        v->nVag = 1000 + i;
        v->nSeq = i;
        // The weights agree with one another: 80.125 - 12.5 = 67.625.
        v->TU = Currency::parseC(QStringLiteral("67.625"));
    }
    auto *nfe = m.infDoc.infMunDescarga.GetItem(0)->infNFe.GetItem(0);
    UnidadeComCarga(nfe->infUnidTransp, TUnidTransp::utVagao, QStringLiteral("1001"));
    auto *p = nfe->peri.New();
    p->nONU = QStringLiteral("1202");
    p->qTotProd = QStringLiteral("30000 L");
}

// Road sample. It does not call PreencherFechamento, so insurance and main product stay as the
// minimum manifest leaves them.
void PreencherCompleto(TMDFe &m)
{
    PreencherMinimo(m);
    Trodo &r = m.rodo;
    auto *c2 = r.veicTracao.condutor.New();
    c2->xNome = QStringLiteral("MARIA SOUZA");
    c2->CPF = QStringLiteral("11144477735");
    r.veicTracao.RENAVAM = QStringLiteral("12345678901");
    r.veicTracao.capKG = 30000;
    r.veicTracao.capM3 = 90;

    const char *placas[] = {"DEF4G56", "HIJ7K89"};
    const char *donos[] = {"11444777000161", "52998224725"};
    // The owners differ: a 14-digit CNPJ with IE ISENTO, then an 11-digit CPF with an empty IE.
    // RNTRC ends in i, giving 87654320 and 87654321, while the names count from 1.
    for (int i = 0; i < 2; ++i) {
        auto *reb = r.veicReboque.New();
        reb->placa = QLatin1String(placas[i]);
        reb->tara = 6000 + i;
        reb->capKG = 25000;
        reb->tpCar = TTipoCarroceria::tcGraneleira;
        reb->UF = QStringLiteral("SC");
        reb->prop.CNPJCPF = QLatin1String(donos[i]);
        reb->prop.RNTRC = QStringLiteral("8765432%1").arg(i);
        reb->prop.xNome = QStringLiteral("PROPRIETARIO %1").arg(i + 1);
        reb->prop.IE = i == 0 ? QStringLiteral("ISENTO") : QString();
        reb->prop.UF = QStringLiteral("SC");
        reb->prop.tpProp = TtpProp::tpTACIndependente;
    }

    TinfANTT &a = r.infANTT;
    a.RNTRC = QStringLiteral("12345678");
    auto *ciot = a.infCIOT.New();
    ciot->CIOT = QStringLiteral("123456789012");
    ciot->CNPJCPF = QStringLiteral("11222333000181");
    auto *disp = a.valePed.disp.New();
    disp->CNPJForn = QStringLiteral("11444777000161");
    disp->CNPJPg = QStringLiteral("11222333000181");
    disp->nCompra = QStringLiteral("998877");
    disp->vValePed = Currency::parseC(QStringLiteral("250.40"));
    disp->tpValePed = TtpValePed::tvpTAG;
    a.valePed.categCombVeic = TcategCombVeic::tcVeicCom5Eixos;
    auto *contr = a.infContratante.New();
    contr->xNome = QStringLiteral("CONTRATANTE SA");
    contr->CNPJCPF = QStringLiteral("11444777000161");
    contr->infContrato.NroContrato = QStringLiteral("CT-2024-01");
    contr->infContrato.vContratoGlobal = Currency::parseC(QStringLiteral("90000.00"));
    auto *pag = a.infPag.New();
    pag->xNome = QStringLiteral("CONTRATANTE SA");
    pag->CNPJCPF = QStringLiteral("11444777000161");
    auto *comp = pag->Comp.New();
    comp->tpComp = TComp::tcFrete;
    comp->vComp = Currency::parseC(QStringLiteral("4800.00"));
    // The amounts add up: 800 in advance plus two instalments of 2000 make 4800, the same as the
    // single component.
    pag->vContrato = Currency::parseC(QStringLiteral("4800.00"));
    pag->indPag = TIndPag::ipPrazo;
    pag->vAdiant = Currency::parseC(QStringLiteral("800.00"));
    for (int i = 1; i <= 2; ++i) {
        auto *p = pag->infPrazo.New();
        p->nParcela = i;
        p->dVenc = EmBrasilia(2024, 5 + i, 10, 0, 0);
        p->vParcela = Currency::parseC(QStringLiteral("2000.00"));
    }
    pag->tpAntecip = TtpAntecip::taPermiteAntecipar;
    pag->infBanc.codBanco = QStringLiteral("001");
    pag->infBanc.codAgencia = QStringLiteral("1234");
    r.lacRodo.New()->nLacre = QStringLiteral("L-0001");
    m.lacres.New()->nLacre = QStringLiteral("M-0001");
}

// Expressions must put the prefix m on element names, because XPath 1.0 takes an unprefixed name
// as being in no namespace and would not match the manifest's elements.
QStringList XPathMDFe(const QByteArray &xml, const char *expr) { return TextosXPath(xml, expr, "m", kNs); }

// Returns the text only when exactly one node matches. Otherwise it returns a marker with the
// count, such as 0 nós or 2 nós, so a failed comparison tells how many were found.
QString UmMDFe(const QByteArray &xml, const char *expr)
{
    const QStringList l = XPathMDFe(xml, expr);
    return l.size() == 1 ? l.first() : QStringLiteral("<%1 nós>").arg(l.size());
}

int ContarMDFe(const QByteArray &xml, const char *expr) { return int(XPathMDFe(xml, expr).size()); }

// The comparison is case-sensitive, and an empty trecho matches as soon as there is one alert.
bool TemAlertaMDFe(const QStringList &alertas, const QString &trecho)
{
    for (const QString &a : alertas)
        if (a.contains(trecho))
            return true;
    return false;
}

QString ValidarSchemaMDFe(const QByteArray &xml, const QString &arquivoXsd)
{
    return ValidarContraSchema(xml, QStringLiteral("mdfe"), arquivoXsd);
}

QByteArray TrechoRodo(const QByteArray &xml) { return TrechoModal(xml, "rodo"); }

// Cuts out the first element with this tag so it can stand as a document of its own. The opening
// tag is searched without attributes, so an element that carries them is not found and the result
// is empty.
QByteArray TrechoModal(const QByteArray &xml, const char *tag)
{
    const QByteArray abre = QByteArray("<") + tag + ">";
    const QByteArray fecha = QByteArray("</") + tag + ">";
    const qsizetype ini = xml.indexOf(abre);
    const qsizetype fim = xml.indexOf(fecha);
    // Also covers an absent closing tag, since indexOf then gives -1, which is below a valid ini.
    if (ini < 0 || fim < ini)
        return {};
    QByteArray trecho = xml.mid(ini, fim + fecha.size() - ini);
    // The element inherits its namespace from an ancestor that the cut leaves behind, so the
    // declaration is put on the new root; without it the fragment would be in no namespace.
    trecho.replace(0, abre.size(), QByteArray("<") + tag + " xmlns=\"" + kNs + "\">");
    return trecho;
}

// Does nothing unless the environment variable is set. A file of the same name is overwritten, and
// one that cannot be opened is skipped silently.
void GuardarAmostra(const QString &nome, const QByteArray &xml)
{
    if (!qEnvironmentVariableIsSet("TROVEX_AMOSTRAS_MDFE"))
        return;
    QFile f(QDir(qEnvironmentVariable("TROVEX_AMOSTRAS_MDFE")).filePath(nome));
    if (f.open(QIODevice::WriteOnly))
        f.write(xml);
}

// A file that cannot be opened gives an empty array, which the caller cannot tell from an empty
// file.
QByteArray LerDadoMDFe(const char *nome)
{
    QFile f(Ambiente::pastaFonte() + QStringLiteral("/tests/mdfe/dados/") + QLatin1String(nome));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
