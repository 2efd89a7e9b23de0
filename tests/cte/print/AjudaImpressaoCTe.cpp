/*
 * Builds the documents and the counting layout that the printing tests work on. Preenche fills a
 * CT-e, and Rodoviario calls it first and then adds the road, tax and authorisation data; both
 * take the key from Chave, so the number, the Id and the QR code agree. The print component
 * creates the small layouts through the registered factories, and LayoutTeste counts creations and
 * destructions in statics shared by the whole program, which have to be reset before a test relies
 * on them. PdfDACTe leads to a real file: it sets the name, prints, and returns the path the
 * component reports.
 */
#include "AjudaImpressaoCTe.h"

#include "dfe/codes/ZIDeChaveAcesso.h"

#include "FerramentasPdf.h"


#include <QRegularExpression>

#include <stdexcept>

namespace AjudaImpressaoCTe {

int LayoutTeste::vivos = 0;
int LayoutTeste::criados = 0;
int LayoutTeste::falharNaCriacao = 0;

// Number 4567 gives 000004567 in the number field and 00004567 in the code field. The padding does
// not cut, so nCT must stay within eight digits for the key to keep its 44. The last digit is a
// constant and does not follow the number.
QString Chave(int nCT)
{
    return QStringLiteral("352412112223330001815700") + QString::number(1) + QString::number(nCT).rightJustified(9, u'0')
        + QStringLiteral("1") + QString::number(nCT).rightJustified(8, u'0') + QStringLiteral("8");
}

void Preenche(cte::TCTe &c, int nCT)
{
    c.infCte.Id = QStringLiteral("CTe") + Chave(nCT);
    c.ide.mod = 57;
    c.ide.serie = 1;
    c.ide.nCT = nCT;
    c.ide.dhEmi = QDateTime(QDate(2024, 12, 14), QTime(10, 20, 30));
    c.ide.toma03.toma = cte::TpcteTomador::tmRemetente;
    c.emit.xNome = QStringLiteral("Transportes Rápidos Ltda");
    c.emit.CNPJCPF = QStringLiteral("11222333000181");
    c.emit.IE = QStringLiteral("9012345678");
    c.emit.enderEmit.xLgr = QStringLiteral("Rua das Flores");
    c.emit.enderEmit.nro = QStringLiteral("100");
    c.emit.enderEmit.xBairro = QStringLiteral("Centro");
    c.emit.enderEmit.CEP = 80010;
    c.emit.enderEmit.xMun = QStringLiteral("Curitiba");
    c.emit.enderEmit.UF = QStringLiteral("PR");
    c.emit.enderEmit.fone = QStringLiteral("04133334444");
    c.rem.xNome = QStringLiteral("Indústria Remetente SA");
    c.rem.CNPJCPF = QStringLiteral("12345678000195");
    c.rem.IE = QStringLiteral("1234567890");
    c.rem.fone = QStringLiteral("11987654321");
    c.rem.enderReme.xLgr = QStringLiteral("Av. Paulista");
    c.rem.enderReme.nro = QStringLiteral("1000");
    c.rem.enderReme.xBairro = QStringLiteral("Bela Vista");
    c.rem.enderReme.CEP = 1310100;
    c.rem.enderReme.xMun = QStringLiteral("São Paulo");
    c.rem.enderReme.UF = QStringLiteral("SP");
    c.dest.xNome = QStringLiteral("Mercado Bom Preço");
    c.dest.CNPJCPF = QStringLiteral("98765432000110");
    // Half the scale, taken as a raw amount, is 0.50, so the total is 1234.50 without passing
    // through a floating-point value.
    c.vPrest.vTPrest = Currency(1234) + Currency::fromRaw(Currency::Escala / 2);
    c.vPrest.vRec = c.vPrest.vTPrest;
}

QString InfoPdf(const QString &pdf, const QString &campo) { return FerramentasPdf::Info(pdf, campo); }

LayoutTeste::LayoutTeste(const QString &nome) : m_nome(nome)
{
    ++criados;
    // The count goes up before this test, so falharNaCriacao = 2 lets the first instance through
    // and stops the second.
    if (falharNaCriacao > 0 && criados == falharNaCriacao)
        throw std::runtime_error("layout falhou");
    // Counted only after the last statement that can throw: a constructor that throws gets no
    // destructor call, and an earlier increment would leave vivos one too high.
    ++vivos;
}

LayoutTeste::~LayoutTeste() { --vivos; }

// CTe must be set before the call, since the title band reads the number and the key at once.
void LayoutTeste::Montar()
{
    relatorio::Banda &t = RLCTe.titulo();
    t.altura = 20;
    t.rotulo(QRectF(0, 0, 150, 6), QStringLiteral("LAYOUT ") + m_nome).nome = QStringLiteral("rllLayout");
    t.rotulo(QRectF(0, 7, 150, 6), QStringLiteral("CT-e ") + QString::number(CTe->ide.nCT)).nome = QStringLiteral("rllNumero");
    t.rotulo(QRectF(0, 14, 190, 5), ZIDeDFeUtil::CaracteresChave(CTe->infCte.Id)).nome = QStringLiteral("rllChave");
    // Two documents share a row, so these three make one full row (A and B) and half of another
    // (C).
    AdicionarDocumento(QStringLiteral("NF-e"), QStringLiteral("A"), QStringLiteral("1"));
    AdicionarDocumento(QStringLiteral("NF-e"), QStringLiteral("B"), QStringLiteral("2"));
    AdicionarDocumento(QStringLiteral("NF"), QStringLiteral("C"), QStringLiteral("3"));
    relatorio::Banda &d = RLCTe.detalhe();
    d.altura = 6;
    d.campo(QRectF(0, 0, 60, 5), QStringLiteral("CNPJCPF_1"));
    d.campo(QRectF(100, 0, 60, 5), QStringLiteral("CNPJCPF_2"));
}

cte::TfrmDACTeRL::Fabrica LayoutTeste::Fabrica(const QString &nome)
{
    // The name is captured by value because the factory stays registered after the argument is
    // gone.
    return [nome] { return std::make_unique<LayoutTeste>(nome); };
}

void RegistraLayouts()
{
    cte::TZIDeCTeDACTeRL::RegistrarLayout(cte::TLayoutDACTe::Retrato, LayoutTeste::Fabrica(QStringLiteral("A4")));
    cte::TZIDeCTeDACTeRL::RegistrarLayout(cte::TLayoutDACTe::RetratoA5, LayoutTeste::Fabrica(QStringLiteral("A5")));
}

using namespace cte;

// An NF-e key whose number (characters 26 to 34) is n.
QString ChaveNFe(int n)
{
    // The prefix has 25 digits, so the padded number starts at character 26; n = 7 gives 000000007
    // there and 00000007 in the code.
    return QStringLiteral("3524129876543200011055001") + QString::number(n).rightJustified(9, u'0')
        + QStringLiteral("1") + QString::number(n).rightJustified(8, u'0') + QStringLiteral("3");
}

// Digits in groups of four separated by a blank.
QString Grupos(const QString &k)
{
    // A 44-digit key makes eleven groups. A length that is not a multiple of four leaves a shorter
    // last group, and an empty text stays empty.
    QStringList g;
    for (int i = 0; i < k.size(); i += 4)
        g << k.mid(i, 4);
    return g.join(u' ');
}

QString Plano(const QString &texto) { return QString(texto).replace(QRegularExpression(QStringLiteral("\\s+")), QStringLiteral(" ")); }

// A road CT-e of layout 4.00, authorised (100) in production, with a QR code.
void Rodoviario(cte::TCTe &c, int nCT)
{
    Preenche(c, nCT);
    c.infCte.versao = 4.0;
    c.ide.modal = TModal::mdRodoviario;
    c.ide.tpCTe = TpcteTipoCTe::tcNormal;
    c.ide.tpAmb = TZIDeTipoAmbiente::taProducao;
    c.ide.tpEmis = TZIDeTipoEmissao::teNormal;
    c.ide.CFOP = 5353;
    c.ide.natOp = QStringLiteral("PRESTAÇÃO DE SERVIÇO DE TRANSPORTE");
    c.ide.xMunIni = QStringLiteral("CURITIBA");
    c.ide.UFIni = QStringLiteral("PR");
    c.ide.cMunIni = 4106902;
    c.ide.xMunFim = QStringLiteral("SÃO PAULO");
    c.ide.UFFim = QStringLiteral("SP");
    c.ide.cMunFim = 3550308;
    c.infCarga.proPred.clear();
    c.infCTeNorm.infCarga.proPred = QStringLiteral("ELETRÔNICOS");
    c.infCTeNorm.infCarga.vCarga = Currency(15000);
    auto *q = c.infCTeNorm.infCarga.infQ.New();
    q->cUnid = TUnidMed::uKG;
    q->tpMed = QStringLiteral("PESO BRUTO");
    q->qCarga = Currency(320);
    c.infCTeNorm.rodo.RNTRC = QStringLiteral("12345678");
    c.imp.ICMS.GrupoICMS = TCSTIcms::cst00;
    c.imp.ICMS.ICMS00.vBC = Currency(1234);
    c.imp.ICMS.ICMS00.pICMS = Currency(12);
    c.imp.ICMS.ICMS00.vICMS = Currency(148);
    auto *comp = c.vPrest.Comp.New();
    comp->xNome = QStringLiteral("FRETE PESO");
    comp->vComp = Currency(1234);
    c.procCTe.cStat = 100;
    c.procCTe.nProt = QStringLiteral("141240000012345");
    c.procCTe.dhRecbto = QDateTime(QDate(2024, 12, 14), QTime(10, 25, 0));
    c.procCTe.xMotivo = QStringLiteral("Autorizado o uso do CT-e");
    c.infCTeSupl.qrCodCTe = QStringLiteral("https://dfe-portal.svrs.rs.gov.br/cte/qrCode?chCTe=")
        + Chave(nCT) + QStringLiteral("&tpAmb=1");
}

void ChavesNFe(cte::TCTe &c, int quantas)
{
    for (int i = 1; i <= quantas; ++i)
        c.infCTeNorm.infDoc.infNFe.New()->chave = ChaveNFe(i);
}

void Inutilizacao(cte::TinutCTe &i)
{
    i.ID = QStringLiteral("ID41241122233300018157001000000010000000015");
    i.tpAmb = TZIDeTipoAmbiente::taHomologacao;
    // A reference into i: what is written here becomes the reply that i carries. Its environment
    // differs from the request's, so a test can tell which of the two a printout read.
    cte::TRetInutCTe &a = i.RetInutCTe();
    a.tpAmb = TZIDeTipoAmbiente::taProducao;
    a.cUF = 41;
    a.ano = 24;
    a.mod = 57;
    a.serie = 1;
    a.nCTIni = 10;
    a.nCTFin = 15;
    a.cStat = 102;
    a.xMotivo = QStringLiteral("Inutilizacao de numero homologado");
    a.nProt = QStringLiteral("141240000077777");
    a.dhRecbto = QDateTime(QDate(2024, 12, 14), QTime(11, 0, 1));
    a.xJust = QStringLiteral("Numeracao pulada por falha do sistema emissor");
}

QString PdfDACTe(TZIDeCTeDACTeRL &dacte, TCTe &c, const QString &pasta, const QString &nome)
{
    // The full path goes in before printing. The path returned is read back from the component,
    // because a name without an extension gets ".pdf" there.
    dacte.setNomeDocumento(pasta + QStringLiteral("/") + nome);
    dacte.ImprimirDACTEPDF(&c);
    FerramentasPdf::Guarda(dacte.ArquivoPDF(), nome);
    return dacte.ArquivoPDF();
}

} // namespace AjudaImpressaoCTe
