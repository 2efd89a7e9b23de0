/*
 * Supplies the shared bands of the A4 reports and the two base forms that print them.
 * TFormReportConsulta queries for itself when its report starts, while TFormReportLista prints
 * what its opener has already put in Buf and in the labels. In both, Prepara turns the report into
 * a document and Visualiza previews that document.
 */
#include "backoffice/ReportComum.h"

#include "platform/report/impressao/ImpressaoRelatorio.h"
#include "platform/sql/ErroBanco.h"

using namespace relatorio;

namespace ReportComum {

void DetalheAlternado(Banda &b, double altura)
{
    b.altura = altura;
    ListaA4::LinhasAlternadas(b);
}

void LinhasDetalhe(Relatorio &r, std::initializer_list<Coluna> colunas, double tamanho)
{
    DetalheAlternado(r.detalhe(), 5);
    Campos(r.detalhe(), 0.5, colunas, tamanho);
}

Grupo &GrupoPorVenda(Relatorio &r, std::initializer_list<Coluna> colunas)
{
    Grupo &g = r.adicionaGrupoCampo(QStringLiteral("ID_VENDA"));
    Banda &c = *g.cabecalho;
    c.altura = 22;
    CabecalhoVenda(c);
    Titulos(c, 16.5, colunas);
    c.linha({0, 21.5, 190, 0});
    LinhasDetalhe(r, colunas);
    return g;
}

// The value box begins where the label box ends: with x 100 and a label of 40, the sum is drawn
// from 140. The returned Total lets the caller adjust it further.
Total &Soma(Banda &b, double x, double y, double larguraRotulo, double larguraValor, const QString &rotulo,
            const QString &campo, const QString &mascara, double tamanho)
{
    b.rotulo({x, y, larguraRotulo, 5}, rotulo).negrito().tamanho(tamanho).alinha(Direita);
    Total &t = b.total({x + larguraRotulo, y, larguraValor, 5}, campo, mascara);
    t.negrito().tamanho(tamanho).alinha(Direita);
    return t;
}

// Three rows at 1, 6 and 11 mm, each 5 high, so the band needs at least 16 mm. The widest fields
// end at 190, the printable width of portrait A4 with 10 mm margins.
void CabecalhoVenda(Banda &c)
{
    c.rotulo({0, 1, 22, 5}, QString::fromUtf8("Venda nº: ")).negrito().tamanho(8);
    c.campo({22, 1, 20, 5}, QString::fromUtf8("ID_VENDA")).tamanho(8);
    c.rotulo({45, 1, 12, 5}, QString::fromUtf8("Data: ")).negrito().tamanho(8);
    c.campo({57, 1, 22, 5}, QString::fromUtf8("DATA"), QString::fromUtf8("dd/MM/yyyy")).tamanho(8);
    c.rotulo({82, 1, 12, 5}, QString::fromUtf8("Hora: ")).negrito().tamanho(8);
    c.campo({94, 1, 20, 5}, QString::fromUtf8("HORA"), QString::fromUtf8("hh:mm:ss")).tamanho(8);
    c.rotulo({117, 1, 20, 5}, QString::fromUtf8("Caixa nº: ")).negrito().tamanho(8);
    c.campo({137, 1, 15, 5}, QString::fromUtf8("NCAIXA")).tamanho(8);
    c.rotulo({0, 6, 16, 5}, QString::fromUtf8("Cliente: ")).negrito().tamanho(8);
    c.campo({16, 6, 174, 5}, QString::fromUtf8("RAZAO")).tamanho(8);
    c.rotulo({0, 11, 16, 5}, QString::fromUtf8("Usuário: ")).negrito().tamanho(8);
    c.campo({16, 11, 70, 5}, QString::fromUtf8("USUARIO")).tamanho(8);
    c.rotulo({90, 11, 18, 5}, QString::fromUtf8("Vendedor:  ")).negrito().tamanho(8);
    c.campo({108, 11, 82, 5}, QString::fromUtf8("VENDEDOR")).tamanho(8);
}

} // namespace ReportComum

TFormReportConsulta::TFormReportConsulta(QWidget *parent) : TQVPadrao(parent)
{
    // The period is today alone until the opener sets Inicio and Fim, which it must do before
    // Prepara.
    const QDate hoje = QDate::currentDate();
    Inicio = hoje;
    Fim = hoje;
    RLReport.setFonte(&m_fonte);
    // The query hangs on the start of the report because Consulta is virtual: called from this
    // constructor it could not reach the derived form, and the period would not be set yet.
    RLReport.antesImprimir = [this](Relatorio &) { Consulta(); };
}

TFormReportConsulta::~TFormReportConsulta() = default;

Documento TFormReportConsulta::Prepara() { return RLReport.prepara(); }

void TFormReportConsulta::Visualiza() { relatorio::Visualiza(Prepara(), this, RLReport.tituloDocumento); }

// The statement in Consulta must name its parameters INICIO and FIM to take these values.
TParametros TFormReportConsulta::Periodo() const
{
    return {{QStringLiteral("INICIO"), Inicio}, {QStringLiteral("FIM"), Fim}};
}

// ---------------------------------------------------------------------------

TFormReportLista::TFormReportLista(QWidget *parent) : TQVPadrao(parent) { RLReport.setFonte(&m_fonte); }

TFormReportLista::~TFormReportLista() = default;

// Looks through the fixed bands in this order and returns the first text with that name. The
// dynamic_cast passes over an element of another type and a null result alike. Group bands are not
// searched. The const_cast is there because the band accessors are called on a const form.
Texto *TFormReportLista::achaRotulo(const QString &nome) const
{
    auto &r = const_cast<Relatorio &>(RLReport);
    for (Banda *b : {&r.titulo(), &r.cabecalhoPagina(), &r.cabecalhoColunas(), &r.detalhe(), &r.resumo(),
                     &r.rodapePagina()})
        if (auto *t = dynamic_cast<Texto *>(b->elemento(nome)))
            return t;
    return nullptr;
}

// An unknown name changes nothing, so an opener may set a label that only some reports have.
bool TFormReportLista::setRotulo(const QString &nome, const QString &texto)
{
    Texto *t = achaRotulo(nome);
    if (t)
        t->texto = texto;
    return t != nullptr;
}

// An empty result means either a label without text or no such label; setRotulo tells the two
// apart.
QString TFormReportLista::rotulo(const QString &nome) const
{
    const Texto *t = achaRotulo(nome);
    return t ? t->texto : QString();
}

Documento TFormReportLista::Prepara() { return RLReport.prepara(); }

void TFormReportLista::Visualiza() { relatorio::Visualiza(Prepara(), this, RLReport.tituloDocumento); }
