#include "AjudaMDFe.h"

#include "dfe/codes/ZIDeDFeUtil.h"
#include "testutil/Ambiente.h"
#include "testutil/schemas/ValidacaoSchema.h"

#include <QFile>
#include <QTimeZone>

using namespace mdfe;

namespace {
const char *const kNs = "http://www.portalfiscal.inf.br/mdfe";

QDateTime EmBrasilia(int ano, int mes, int dia, int hora, int minuto)
{
    return QDateTime(QDate(ano, mes, dia), QTime(hora, minuto), QTimeZone(-3 * 3600));
}
} // namespace

EscritaMDFe EscreverMDFe(TMDFe &m, const std::function<void(TMDFeXmlWriterOptions &)> &opcoes)
{
    TMDFeXmlWriter w(&m);
    if (opcoes)
        opcoes(*w.Opcoes());
    w.GerarXml();
    return {w.Documento()->ObterXml(), w.ListaDeAlertas(), w.Chave()};
}

void PreencherMinimo(TMDFe &m)
{
    m.infMDFe.versao = 3.0;
    TIde &ide = m.ide;
    ide.cUF = 41;
    ide.tpAmb = TZIDeTipoAmbiente::taHomologacao;
    ide.tpEmit = TTpEmitenteMDFe::teTranspCargaPropria;
    ide.mod = QStringLiteral("58");
    ide.serie = 1;
    ide.nMDF = 1234;
    ide.cMDF = 24681357;
    ide.modal = TModalMDFe::moRodoviario;
    ide.dhEmi = EmBrasilia(2024, 5, 2, 10, 15);
    ide.tpEmis = TZIDeTipoEmissao::teNormal;
    ide.procEmi = TZIDeProcessoEmissao::peAplicativoContribuinte;
    ide.verProc = QStringLiteral("3.0");
    ide.UFIni = QStringLiteral("PR");
    ide.UFFim = QStringLiteral("SP");
    auto *carrega = ide.infMunCarrega.New();
    carrega->cMunCarrega = 4106902;
    carrega->xMunCarrega = QStringLiteral("CURITIBA");

    m.emit.CNPJCPF = QStringLiteral("11222333000181");
    m.emit.IE = QStringLiteral("9012345678");
    m.emit.xNome = QStringLiteral("TRANSPORTES TESTE LTDA");
    TenderEmit &e = m.emit.enderEmit;
    e.xLgr = QStringLiteral("RUA XV DE NOVEMBRO");
    e.nro = QStringLiteral("100");
    e.xBairro = QStringLiteral("CENTRO");
    e.cMun = 4106902;
    e.xMun = QStringLiteral("CURITIBA");
    e.CEP = 80020310;
    e.UF = QStringLiteral("PR");

    TveicTracao &v = m.rodo.veicTracao;
    v.placa = QStringLiteral("ABC1D23");
    v.tara = 8500;
    v.tpRod = TTipoRodado::trCavaloMecanico;
    v.tpCar = TTipoCarroceria::tcFechada;
    v.UF = QStringLiteral("PR");
    auto *c = v.condutor.New();
    c->xNome = QStringLiteral("JOAO DA SILVA");
    c->CPF = QStringLiteral("52998224725");

    auto *descarga = m.infDoc.infMunDescarga.New();
    descarga->cMunDescarga = 3550308;
    descarga->xMunDescarga = QStringLiteral("SAO PAULO");
    descarga->infNFe.New()->chNFe = ZIDeDFeUtil::GerarChaveAcesso(41, EmBrasilia(2024, 5, 1, 9, 0),
                                                                  QStringLiteral("11444777000161"), 1, 123, 1,
                                                                  12345678, 55);
    m.tot.qNFe = 1;
    m.tot.vCarga = Currency::parseC(QStringLiteral("15000.50"));
    m.tot.cUnid = TUnidMed::uKG;
    m.tot.qCarga = Currency::parseC(QStringLiteral("12500.1234"));
}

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

QStringList XPathMDFe(const QByteArray &xml, const char *expr) { return TextosXPath(xml, expr, "m", kNs); }

QString UmMDFe(const QByteArray &xml, const char *expr)
{
    const QStringList l = XPathMDFe(xml, expr);
    return l.size() == 1 ? l.first() : QStringLiteral("<%1 nós>").arg(l.size());
}

int ContarMDFe(const QByteArray &xml, const char *expr) { return int(XPathMDFe(xml, expr).size()); }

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

QByteArray TrechoRodo(const QByteArray &xml)
{
    const qsizetype ini = xml.indexOf("<rodo>");
    const qsizetype fim = xml.indexOf("</rodo>");
    if (ini < 0 || fim < ini)
        return {};
    QByteArray trecho = xml.mid(ini, fim + 7 - ini);
    trecho.replace(0, 6, QByteArray("<rodo xmlns=\"") + kNs + "\">");
    return trecho;
}

QByteArray LerDadoMDFe(const char *nome)
{
    QFile f(Ambiente::pastaFonte() + QStringLiteral("/tests/mdfe/dados/") + QLatin1String(nome));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
