// The NF-e pipeline per document, on one core: fill the model, write the XML, sign it,
// validate it against the national schema, and read a signed note back; a 10-item
// NFC-e and a 100-item NF-e. "docs/s" is documents per second; the whole-pipeline
// runs also print each step's share of the time ("%..."). The BM_Componente* runs go
// the way the program goes: a note of the NF-e component, GerarXml / Assinar (which
// writes the note itself, and for the NFC-e its QR code) / Validar.
//
//   make bench && build/bench/bench/bench_nfe_pipeline

#include "comum/ComponenteBench.h"
#include "comum/EtapasBench.h"
#include "dfe/ssl/ZIDeDFeSSL.h"
#include "nfe/NotasFiscais.h"
#include "nfe/ZIDeNFe.h"
#include "nfe/model/NFeClasses.h"
#include "nfe/xml/NFeXmlReader.h"
#include "nfe/xml/NFeXmlWriter.h"


#include <benchmark/benchmark.h>

#include <libxml/c14n.h>
#include <libxml/parser.h>

#include <cstdio>
#include <cstdlib>

namespace {

QString SchemaNFe()
{
    return PastaFonte() + QStringLiteral("/resources/schemas/nfe/nfe_v4.00.xsd");
}

TDFeSSL &Assinador()
{
    static TDFeSSL *ssl = [] {
        auto *s = new TDFeSSL();
        ConfiguraAssinadorBench(*s);
        return s;
    }();
    return *ssl;
}

// A sale of `itens` items: NFC-e (65) to a final consumer or NF-e (55) to a client,
// Simples Nacional, cash payment.
void Preencher(TNFe &nfe, int modelo, int itens)
{
    nfe.infNFe.versao = 4.00;
    TIde &ide = nfe.ide;
    ide.cUF = 41;
    ide.cNF = 87654321;
    ide.natOp = QStringLiteral("VENDA DE MERCADORIA");
    ide.mod = modelo;
    ide.serie = 1;
    ide.nNF = 2580;
    ide.dhEmi = QDateTime(QDate(2024, 1, 15), QTime(10, 20, 30));
    ide.tpNF = TTipoNFe::tnSaida;
    ide.idDest = TIdDest::iddInterna;
    ide.cMunFG = 4106902;
    ide.tpImp = modelo == 65 ? TZIDeTipoImpressao::tiNFCe : TZIDeTipoImpressao::tiRetrato;
    ide.tpEmis = TZIDeTipoEmissao::teNormal;
    ide.tpAmb = TZIDeTipoAmbiente::taHomologacao;
    ide.finNFe = TpcnFinalidadeNFe::fnNormal;
    ide.indFinal = TIndFinal::ifiConsumidorFinal;
    ide.indPres = TIndPres::iprPresencial;
    ide.procEmi = TZIDeProcessoEmissao::peAplicativoContribuinte;
    ide.verProc = QStringLiteral("Trovex 1.0");

    TEmit &emit = nfe.emit;
    emit.CNPJCPF = QStringLiteral("11222333000181");
    emit.xNome = QStringLiteral("EMPRESA TESTE LTDA");
    emit.xFant = QStringLiteral("MERCEARIA SÃO JOÃO");
    emit.enderEmit.xLgr = QStringLiteral("RUA DAS FLORES");
    emit.enderEmit.nro = QStringLiteral("100");
    emit.enderEmit.xBairro = QStringLiteral("CENTRO");
    emit.enderEmit.cMun = 4106902;
    emit.enderEmit.xMun = QStringLiteral("CURITIBA");
    emit.enderEmit.UF = QStringLiteral("PR");
    emit.enderEmit.CEP = 80010000;
    emit.IE = QStringLiteral("9012345678");
    emit.CRT = TCRTNFe::crtnSimplesNacional;

    if (modelo == 55) {
        TDest &dest = nfe.dest;
        dest.CNPJCPF = QStringLiteral("52998224725");
        dest.xNome = QStringLiteral("CLIENTE DE TESTE");
        dest.enderDest.xLgr = QStringLiteral("AV BRASIL");
        dest.enderDest.nro = QStringLiteral("5");
        dest.enderDest.xBairro = QStringLiteral("BATEL");
        dest.enderDest.cMun = 4106902;
        dest.enderDest.xMun = QStringLiteral("CURITIBA");
        dest.enderDest.UF = QStringLiteral("PR");
        dest.enderDest.CEP = 80420000;
        dest.indIEDest = TindIEDest::inNaoContribuinte;
    }

    Currency total;
    for (int i = 1; i <= itens; ++i) {
        TDetCollectionItem *item = nfe.det.New();
        TProd &prod = item->prod;
        prod.nItem = i;
        prod.cProd = QString::number(1000 + i);
        prod.cEAN = QStringLiteral("SEM GTIN");
        prod.xProd = QStringLiteral("PRODUTO DE ÁGUA E AÇÚCAR Nº ") + QString::number(i);
        prod.NCM = QStringLiteral("09012100");
        prod.SetCFOP(QStringLiteral("5102"));
        prod.uCom = QStringLiteral("UN");
        prod.qCom = Currency(2);
        prod.vUnCom = 12.5;
        prod.vProd = Currency(25);
        prod.cEANTrib = QStringLiteral("SEM GTIN");
        prod.uTrib = QStringLiteral("UN");
        prod.qTrib = Currency(2);
        prod.vUnTrib = 12.5;
        prod.indTot = TIndTot::itSomaTotal;
        item->imposto.ICMS.orig = TOrigemMercadoria::oeNacional;
        item->imposto.ICMS.CSOSN = TCSOSNIcms::csosn102;
        item->imposto.PIS.CST = TCSTPis::pis49;
        item->imposto.COFINS.CST = TCSTCofins::cof49;
        total += Currency(25);
    }
    nfe.total.ICMSTot.vProd = total;
    nfe.total.ICMSTot.vNF = total;
    nfe.transp.modFrete = TpcnModalidadeFrete::mfSemFrete;
    TpagCollectionItem *pag = nfe.pag.New();
    pag->tPag = TFormaPagamento::pagDinheiro;
    pag->vPag = total;
}

QByteArray Escrever(TNFe &nfe)
{
    TNFeXmlWriter w(&nfe);
    w.GerarXml();
    return w.Documento()->ObterXml();
}

QByteArray Assinar(const QByteArray &xml)
{
    return Assinador().Assinar(xml, QStringLiteral("NFe"), QStringLiteral("infNFe"));
}

void Validar(const QByteArray &assinado)
{
    QString erro;
    if (!Assinador().Validar(assinado, SchemaNFe(), erro)) {
        std::fprintf(stderr, "nota inválida: %s\n", erro.toUtf8().constData());
        std::exit(1);
    }
}

void Ler(const QByteArray &assinado)
{
    TNFe nfe;
    TNFeXmlReader r(&nfe);
    r.setArquivo(QString::fromUtf8(assinado));
    r.LerXml();
    benchmark::DoNotOptimize(nfe.det.Count());
}

int Modelo(const benchmark::State &s) { return int(s.range(0)); }
int Itens(const benchmark::State &s) { return int(s.range(1)); }

// Documents per second, and the machine's load beside the figure (one-minute average).
void PorDocumento(benchmark::State &s)
{
    s.counters["docs/s"] = benchmark::Counter(double(s.iterations()), benchmark::Counter::kIsRate);
    double carga[1] = {-1};
    getloadavg(carga, 1);
    s.counters["carga"] = carga[0];
}

void BM_Preencher(benchmark::State &s)
{
    for (auto _ : s) {
        TNFe nfe;
        Preencher(nfe, Modelo(s), Itens(s));
        benchmark::DoNotOptimize(&nfe);
    }
    PorDocumento(s);
}

void BM_Escrever(benchmark::State &s)
{
    TNFe nfe;
    Preencher(nfe, Modelo(s), Itens(s));
    for (auto _ : s)
        benchmark::DoNotOptimize(Escrever(nfe));
    PorDocumento(s);
}

void BM_Assinar(benchmark::State &s)
{
    TNFe nfe;
    Preencher(nfe, Modelo(s), Itens(s));
    const QByteArray xml = Escrever(nfe);
    for (auto _ : s)
        benchmark::DoNotOptimize(Assinar(xml));
    PorDocumento(s);
}

void BM_Validar(benchmark::State &s)
{
    TNFe nfe;
    Preencher(nfe, Modelo(s), Itens(s));
    const QByteArray assinado = Assinar(Escrever(nfe));
    Validar(assinado); // the schema's first compilation stays out of the figure
    for (auto _ : s)
        Validar(assinado);
    PorDocumento(s);
}

void BM_Ler(benchmark::State &s)
{
    TNFe nfe;
    Preencher(nfe, Modelo(s), Itens(s));
    const QByteArray assinado = Assinar(Escrever(nfe));
    for (auto _ : s)
        Ler(assinado);
    PorDocumento(s);
}

// The floor of building and signing a note: what no writer and signer can do
// without. The note's canonical form (libxml2's canonicaliser over the note as
// written, parsed once outside the loop) and its SHA-1 digest, then the RSA-SHA1
// signature of the SignedInfo that carries that digest. "Building and signing"
// (BM_ComponenteAssinar) is measured against this figure.
void BM_PisoAssinatura(benchmark::State &s)
{
    TNFe nfe;
    Preencher(nfe, Modelo(s), Itens(s));
    const QByteArray xml = Escrever(nfe);
    xmlDocPtr doc = xmlReadMemory(xml.constData(), int(xml.size()), nullptr, nullptr, XML_PARSE_NONET);
    if (!doc) {
        std::fprintf(stderr, "nota ilegível\n");
        std::exit(1);
    }
    xmlNodePtr inf = xmlDocGetRootElement(doc)->children;
    while (inf && inf->type != XML_ELEMENT_NODE)
        inf = inf->next;
    xmlChar *atributo = xmlGetProp(inf, BAD_CAST "Id");
    const QByteArray id(reinterpret_cast<const char *>(atributo));
    xmlFree(atributo);
    const QByteArray antes = "<SignedInfo xmlns=\"http://www.w3.org/2000/09/xmldsig#\"><CanonicalizationMethod "
                             "Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\"></CanonicalizationMethod>"
                             "<SignatureMethod Algorithm=\"http://www.w3.org/2000/09/xmldsig#rsa-sha1\"></SignatureMethod>"
                             "<Reference URI=\"#" + id + "\"><Transforms><Transform Algorithm=\"http://www.w3.org/2000/"
                             "09/xmldsig#enveloped-signature\"></Transform><Transform Algorithm=\"http://www.w3.org/TR/"
                             "2001/REC-xml-c14n-20010315\"></Transform></Transforms><DigestMethod Algorithm=\"http://"
                             "www.w3.org/2000/09/xmldsig#sha1\"></DigestMethod><DigestValue>";
    const QByteArray depois = "</DigestValue></Reference></SignedInfo>";
    TDFeSSL &ssl = Assinador();
    for (auto _ : s) {
        xmlChar *canonico = nullptr;
        const int tam = xmlC14NDocDumpMemory(doc, nullptr, XML_C14N_1_0, nullptr, 0, &canonico);
        const QByteArray resumo = ssl.CalcHash(QByteArray(reinterpret_cast<const char *>(canonico), tam), dgstSHA1, outBase64);
        xmlFree(canonico);
        benchmark::DoNotOptimize(ssl.CalcHash(antes + resumo + depois, dgstSHA1, outBase64, true));
    }
    xmlFreeDoc(doc);
    PorDocumento(s);
}

// The whole road of one document, with each step's share of the time.
void BM_Tudo(benchmark::State &s)
{
    EtapasBench etapas({"preencher", "escrever", "assinar", "validar"});
    {
        TNFe aquece;
        Preencher(aquece, Modelo(s), Itens(s));
        Validar(Assinar(Escrever(aquece)));
    }
    for (auto _ : s) {
        etapas.Inicio();
        TNFe nfe;
        Preencher(nfe, Modelo(s), Itens(s));
        etapas.Fim(0);
        const QByteArray xml = Escrever(nfe);
        etapas.Fim(1);
        const QByteArray assinado = Assinar(xml);
        etapas.Fim(2);
        Validar(assinado);
        etapas.Fim(3);
    }
    PorDocumento(s);
    etapas.Publicar(s);
}

// The component as the program configures it (certificate, schemas, CSC for the NFC-e).
std::unique_ptr<TZIDeNFe> Componente(int modelo)
{
    auto c = std::make_unique<TZIDeNFe>();
    TConfiguracoesNFe &conf = c->Configuracoes();
    ConfiguraComponenteBench(conf, QStringLiteral("nfe"));
    conf.Geral().SetModeloDF(modelo == 65 ? TpcnModeloDF::moNFCe : TpcnModeloDF::moNFe);
    conf.Geral().setSalvar(false);
    conf.Geral().SetCSC(QStringLiteral("0123456789ABCDEF0123456789ABCDEF0123"));
    conf.Geral().SetIdCSC(QStringLiteral("2"));
    return c;
}

NotaFiscal &NovaNota(TZIDeNFe &c, int modelo, int itens)
{
    c.NotasFiscais().Clear();
    NotaFiscal *n = c.NotasFiscais().Add();
    Preencher(n->NFe(), modelo, itens);
    return *n;
}

void BM_ComponenteGerarXml(benchmark::State &s)
{
    auto c = Componente(Modelo(s));
    NotaFiscal &n = NovaNota(*c, Modelo(s), Itens(s));
    for (auto _ : s)
        benchmark::DoNotOptimize(n.GerarXml());
    PorDocumento(s);
}

void BM_ComponenteAssinar(benchmark::State &s)
{
    auto c = Componente(Modelo(s));
    NotaFiscal &n = NovaNota(*c, Modelo(s), Itens(s));
    for (auto _ : s)
        n.Assinar();
    PorDocumento(s);
}

void BM_ComponenteValidar(benchmark::State &s)
{
    auto c = Componente(Modelo(s));
    NotaFiscal &n = NovaNota(*c, Modelo(s), Itens(s));
    n.Assinar();
    n.Validar(); // the schema's first compilation stays out of the figure
    for (auto _ : s)
        n.Validar();
    PorDocumento(s);
}

// The whole road through the component: a new note filled, signed (written inside)
// and validated, with each step's share.
void BM_ComponenteTudo(benchmark::State &s)
{
    EtapasBench etapas({"preencher", "gerar+assinar", "validar"});
    auto c = Componente(Modelo(s));
    {
        NotaFiscal &aquece = NovaNota(*c, Modelo(s), Itens(s));
        aquece.Assinar();
        aquece.Validar();
    }
    for (auto _ : s) {
        etapas.Inicio();
        NotaFiscal &n = NovaNota(*c, Modelo(s), Itens(s));
        etapas.Fim(0);
        n.Assinar();
        etapas.Fim(1);
        n.Validar();
        etapas.Fim(2);
    }
    PorDocumento(s);
    etapas.Publicar(s);
}

void Casos(benchmark::internal::Benchmark *b)
{
    b->ArgNames({"mod", "itens"})->Args({65, 10})->Args({55, 100})->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_Preencher)->Apply(Casos);
BENCHMARK(BM_Escrever)->Apply(Casos);
BENCHMARK(BM_Assinar)->Apply(Casos);
BENCHMARK(BM_Validar)->Apply(Casos);
BENCHMARK(BM_Ler)->Apply(Casos);
BENCHMARK(BM_Tudo)->Apply(Casos);
BENCHMARK(BM_ComponenteGerarXml)->Apply(Casos);
BENCHMARK(BM_ComponenteAssinar)->Apply(Casos);
BENCHMARK(BM_PisoAssinatura)->Apply(Casos);
BENCHMARK(BM_ComponenteValidar)->Apply(Casos);
BENCHMARK(BM_ComponenteTudo)->Apply(Casos);

} // namespace
