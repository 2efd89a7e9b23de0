#include "AjudaImpressaoCTe.h"

#include "dfe/codes/ZIDeChaveAcesso.h"

#include "FerramentasPdf.h"


#include <stdexcept>

namespace AjudaImpressaoCTe {

int LayoutTeste::vivos = 0;
int LayoutTeste::criados = 0;
int LayoutTeste::falharNaCriacao = 0;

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
    c.vPrest.vTPrest = Currency(1234) + Currency::fromRaw(Currency::Escala / 2);
    c.vPrest.vRec = c.vPrest.vTPrest;
}

QString InfoPdf(const QString &pdf, const QString &campo) { return FerramentasPdf::Info(pdf, campo); }

LayoutTeste::LayoutTeste(const QString &nome) : m_nome(nome)
{
    ++criados;
    if (falharNaCriacao > 0 && criados == falharNaCriacao)
        throw std::runtime_error("layout falhou");
    ++vivos;
}

LayoutTeste::~LayoutTeste() { --vivos; }

void LayoutTeste::Montar()
{
    relatorio::Banda &t = RLCTe.titulo();
    t.altura = 20;
    t.rotulo(QRectF(0, 0, 150, 6), QStringLiteral("LAYOUT ") + m_nome).nome = QStringLiteral("rllLayout");
    t.rotulo(QRectF(0, 7, 150, 6), QStringLiteral("CT-e ") + QString::number(CTe->ide.nCT)).nome = QStringLiteral("rllNumero");
    t.rotulo(QRectF(0, 14, 190, 5), ZIDeDFeUtil::CaracteresChave(CTe->infCte.Id)).nome = QStringLiteral("rllChave");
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
    return [nome] { return std::make_unique<LayoutTeste>(nome); };
}

void RegistraLayouts()
{
    cte::TZIDeCTeDACTeRL::RegistrarLayout(cte::TLayoutDACTe::Retrato, LayoutTeste::Fabrica(QStringLiteral("A4")));
    cte::TZIDeCTeDACTeRL::RegistrarLayout(cte::TLayoutDACTe::RetratoA5, LayoutTeste::Fabrica(QStringLiteral("A5")));
}

} // namespace AjudaImpressaoCTe
