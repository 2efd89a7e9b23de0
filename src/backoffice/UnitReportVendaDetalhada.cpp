/*
 * Builds and previews a one-sale report: Preenche reads the sale into three buffers, monta lays
 * out the page over them, and Prepara turns the layout into a document that Visualiza shows. Any
 * change to Modelo02 must come before Preenche, because the flag decides which client columns the
 * query returns and monta later reads those columns. Logo and Cabecalho can be set until the first
 * Prepara, when monta copies them and the sale's header values into fixed labels. The items,
 * payments and installments stay bound to their buffers through the sources kept in m_fontes.
 */
#include "backoffice/UnitReportVendaDetalhada.h"

#include "app/QVBase.h"
#include "app/libConfig.h"
#include "database/QVDB.h"
#include "platform/report/ListaA4.h"
#include "platform/report/impressao/ImpressaoRelatorio.h"
#include "platform/sql/ErroBanco.h"
#include "platform/core/Literais.h"

using namespace relatorio;

namespace {

using ::Literais::S;

const Qt::Alignment Direita = Qt::AlignRight | Qt::AlignVCenter;

// One list column: its title, the buffer column it prints, its mask, and its left edge and width
// in millimetres. Use an empty mask for plain text, never a null one, since lista reads its first
// character.
struct Coluna {
    const char *titulo, *campo, *mascara;
    double x, w;
};

// A titled list: heading, column titles, one line per row, the summary total.
void lista(SubDetalhe &sub, FonteDados *fonte, const char *titulo, std::initializer_list<Coluna> colunas,
           const char *rotuloTotal, const char *campoTotal)
{
    // The sub-detail keeps this raw pointer, so the source must outlive the call; monta holds it
    // in m_fontes for that reason.
    sub.fonte = fonte;
    Banda &c = sub.cabecalho;
    c.altura = 13;
    c.rotulo({0, 1, 190, 5}, S(titulo)).negrito().tamanho(10);
    for (const Coluna &k : colunas) {
        Texto &t = c.rotulo({k.x, 7, k.w, 4.5}, S(k.titulo)).negrito().tamanho(8);
        // A mask that starts with '#' marks a number, and its title is right-aligned like its
        // values below. "#,##0.00" goes right, while "dd/MM/yyyy" and the empty mask keep the
        // default alignment.
        if (*k.mascara == '#')
            t.alinha(Direita);
    }
    c.linha({0, 12, 190, 0});
    Banda &d = sub.detalhe;
    d.altura = 5;
    ListaA4::LinhasAlternadas(d);
    for (const Coluna &k : colunas) {
        Texto &t = d.campo({k.x, 0.5, k.w, 4}, S(k.campo), S(k.mascara)).tamanho(8);
        if (*k.mascara == '#')
            t.alinha(Direita);
    }
    // The total's box spans 160 to 190, so its right edge meets the right edge of the printable
    // width.
    Banda &r = sub.rodape;
    r.altura = 8;
    r.rotulo({90, 1, 70, 5}, S(rotuloTotal)).negrito().tamanho(8).alinha(Direita);
    r.total({160, 1, 30, 5}, S(campoTotal), S("#,##0.00")).negrito().tamanho(8).alinha(Direita);
}

} // namespace

TFormReportVendaDetalhada::TFormReportVendaDetalhada(QWidget *parent) : TQVPadrao(parent)
{
    setObjectName(S("FormReportVendaDetalhada"));
    // Without a loaded Config the trade name is left empty and the title line prints blank.
    Cabecalho = Config ? Config->FantasiaEmissor() : QString();
    Relatorio &r = RLReport;
    r.papel = Papel::A4();
    r.margens = {10, 10, 10, 10};
    r.tituloDocumento = S("Venda Detalhada");
    // The master is a one-row table, so the three lists hang from a single record. The value 1 is
    // a filler and not the sale's number; no field of the layout prints it.
    m_mestre.setCampos({S("ID")});
    m_mestre.adiciona({1});
    r.setFonte(&m_mestre);
    // The signature belongs to the page footer, not to the end of the lists, so it keeps its place
    // however long they are.
    Banda &a = r.rodapePagina();
    a.altura = 22;
    a.linha({60, 8, 70, 0});
    a.rotulo({60, 9, 70, 5}, S("ASSINATURA")).tamanho(8).alinha(Qt::AlignHCenter | Qt::AlignVCenter);
    a.linha({0, 15.5, 190, 0});
    a.numeroPagina({110, 16, 80, 5}).tamanho(8).alinha(Direita);
}

TFormReportVendaDetalhada::~TFormReportVendaDetalhada() = default;

// Fills the three buffers for one sale and throws ErroBanco before touching them when there is no
// data module.
void TFormReportVendaDetalhada::Preenche(int idVenda)
{
    TDataModulo *dm = DataModulo;
    if (!dm)
        throw ErroBanco(S("Banco de dados não conectado!"));
    const TParametros p{{S("ID"), idVenda}};
    // These extra columns feed the second model's title. The document is the CNPJ when it is not
    // blank, otherwise the CPF.
    const QString cliente =
        Modelo02 ? S("C.LOGRADOURO || ', ' || C.NUMERO || ' - ' || C.BAIRRO AS ENDERECO, C.MUNICIPIO || ' - ' || "
                     "C.UF AS CIDADE, CASE WHEN TRIM(C.CNPJ) <> '' THEN C.CNPJ ELSE C.CPF END AS DOC, C.TEL1, C.TEL2, "
                     "C.EMAIL, ")
                 : QString();
    // The left joins keep the sale's row when its client, seller or items are absent, so a sale
    // without items still gives one row and the header can be filled. The sale's own fields repeat
    // on each item row.
    BufVenda.copiaDe(dm->Consulta(
        S("SELECT V.ID ID_VENDA, V.DATA, V.HORA, C.RAZAO, ") + cliente + S("U.NOME USUARIO, VR.NOME VENDEDOR, V.NCAIXA, P.CPROD, "
          "I.DESCR, I.VALOR, I.QTD, I.DESCONTO, CAST(I.TOTAL AS NUMERIC(15,4)) TOTAL FROM VENDAS V LEFT JOIN "
          "CLIENTES C ON V.ID_CLIENTE = C.ID LEFT JOIN USUARIOS U ON V.ID_USUARIO = U.ID LEFT JOIN VENDA_ITENS I ON "
          "V.ID = I.ID_VENDA LEFT JOIN PRODUTOS P ON I.ID_PRODUTO = P.ID LEFT JOIN VENDEDORES VR ON "
          "V.ID_VENDEDOR = VR.ID WHERE V.ID = :ID ORDER BY I.ID"),
        p));
    // TOTAL is the payment plus its interest: 100.00 with 2.50 of interest gives 102.50. The
    // change is a separate column and is not subtracted.
    BufPag.copiaDe(dm->Consulta(
        S("SELECT P.DATA, P.HORA, F.DESCR FORMA_PAGAMENTO, P.VALOR, P.JUROS, ROUND(P.VALOR + P.JUROS,2) TOTAL, "
          "P.TROCO, P.DESCR, B.DESCR BANDEIRA FROM PAGAMENTOS P LEFT JOIN FORMAS_PAGAMENTO F ON "
          "P.ID_FORMA_PAGAMENTO = F.ID LEFT JOIN BANDEIRAS_CARTAO B ON P.ID_BANDEIRA = B.ID WHERE P.ATIVO = TRUE "
          "AND P.ID_VENDA = :ID ORDER BY P.ID"),
        p));
    BufParc.copiaDe(dm->Consulta(S("SELECT DATA, DESCR, VENCIMENTO, VALOR, PAGO, RESTANTE FROM VPARCELAS P WHERE "
                                   "P.ATIVO = TRUE AND P.ID_VENDA = :ID ORDER BY P.VENCIMENTO"),
                                 p));
    // The shared query can be closed here because the report reads from the buffers from now on.
    dm->Query().fecha();
}

// Runs its body once. A second pass would add the three lists and the title labels again, so a
// repeated Prepara reuses the first layout. The header texts are fixed at that point, which is why
// Preenche has to come first.
void TFormReportVendaDetalhada::monta()
{
    if (m_montado)
        return;
    m_montado = true;
    Relatorio &r = RLReport;
    // the header from the sale's first row
    auto v = [this](const char *campo) {
        // Row 0 is enough because the header fields are the same on each row; with no row a
        // default Valor stands in for the field.
        return BufVenda.quantidade() ? BufVenda.valor(0, BufVenda.indiceColuna(S(campo))) : Valor();
    };
    Banda &t = r.titulo();
    t.altura = 26;
    t.rotulo({0, 0, 190, 8}, Cabecalho).negrito().tamanho(13).alinha(Qt::AlignHCenter | Qt::AlignVCenter);
    t.rotulo({0, 10, 100, 5}, S("Venda nº: ") + v("ID_VENDA").asString()).tamanho(9);
    t.rotulo({100, 10, 45, 5}, S("Data: ") + v("DATA").asDate().toString(S("dd/MM/yyyy"))).tamanho(9);
    t.rotulo({145, 10, 45, 5}, S("Hora: ") + v("HORA").asTime().toString(S("hh:mm:ss"))).tamanho(9);
    t.rotulo({0, 15, 190, 5}, S("Cliente: ") + v("RAZAO").asString()).tamanho(9);
    // y is the top of the user line. In the second model the address, city and phone lines take
    // 20, 25 and 30, so it moves to 35 and the band grows from 26 to 41.
    double y = 20;
    if (Modelo02) {
        if (!Logo.isNull())
            t.imagem({0, 0, 30, 9}, Logo);
        const QString doc = v("DOC").asString().trimmed();
        t.rotulo({0, y, 190, 5}, S("Endereço: ") + v("ENDERECO").asString()).tamanho(9);
        t.rotulo({0, y + 5, 95, 5}, S("Cidade:") + v("CIDADE").asString()).tamanho(9);
        // A document of 14 characters is labelled CNPJ; other lengths, including an empty one, are
        // labelled CPF.
        t.rotulo({95, y + 5, 95, 5}, (doc.size() == 14 ? S("CNPJ: ") : S("CPF: ")) + TQVBase::FormataCNPJCPF(doc))
            .tamanho(9);
        t.rotulo({0, y + 10, 95, 5}, S("Telefones:") + v("TEL1").asString() + S(" ") + v("TEL2").asString())
            .tamanho(9);
        t.rotulo({95, y + 10, 95, 5}, S("Email:") + v("EMAIL").asString()).tamanho(9);
        y += 15;
        t.altura = 41;
    }
    t.rotulo({0, y, 75, 5}, S("Usuário: ") + v("USUARIO").asString()).tamanho(9);
    t.rotulo({75, y, 80, 5}, S("Vendedor:  ") + v("VENDEDOR").asString()).tamanho(9);
    t.rotulo({155, y, 35, 5}, S("Caixa nº: ") + v("NCAIXA").asString()).tamanho(9);
    auto fonte = [this](TMemDataset &d) {
        // Each source is allocated on its own, so its address stays the same when the vector grows
        // and the pointers already handed out remain valid.
        m_fontes.push_back(std::make_unique<TFonteMemDataset>(d));
        return m_fontes.back().get();
    };
    // The widths must fill the 190 mm left by A4's 210 less two margins of 10: the last column
    // starts at 172 and is 18 wide.
    lista(r.adicionaSubDetalhe(), fonte(BufVenda), "Itens",
          {{"Código", "CPROD", "", 0, 25}, {"Descrição", "DESCR", "", 25, 85}, {"Valor", "VALOR", "#,##0.00", 110, 20},
           {"Qtd", "QTD", "#,##0.0000", 130, 22}, {"Desconto", "DESCONTO", "#,##0.00", 152, 20},
           {"Total", "TOTAL", "#,##0.00", 172, 18}},
          "Total dos Itens: R$ ", "TOTAL");
    // Troco ends at 131 and Descrição starts at 133; the gap keeps a right-aligned number from
    // touching the text after it.
    lista(r.adicionaSubDetalhe(), fonte(BufPag), "Pagamentos",
          {{"Data", "DATA", "dd/MM/yyyy", 0, 18}, {"Hora", "HORA", "hh:mm", 18, 12},
           {"Forma de Pagamento", "FORMA_PAGAMENTO", "", 30, 35}, {"Valor", "VALOR", "#,##0.00", 65, 18},
           {"Juros", "JUROS", "#,##0.00", 83, 15}, {"Total", "TOTAL", "#,##0.00", 98, 18},
           {"Troco", "TROCO", "#,##0.00", 116, 15}, {"Descrição", "DESCR", "", 133, 32},
           {"Bandeira", "BANDEIRA", "", 165, 25}},
          "Total dos Pagamentos: R$ ", "TOTAL");
    // This list totals RESTANTE, what is still owed, and not the face value of the installments.
    lista(r.adicionaSubDetalhe(), fonte(BufParc), "Parcelas",
          {{"Data", "DATA", "dd/MM/yyyy", 0, 25}, {"Parcela", "DESCR", "", 25, 25},
           {"Vencimento", "VENCIMENTO", "dd/MM/yyyy", 50, 30}, {"Valor", "VALOR", "#,##0.00", 80, 30},
           {"Pago", "PAGO", "#,##0.00", 115, 30}, {"Restante", "RESTANTE", "#,##0.00", 150, 40}},
          "Total Restante: R$ ", "RESTANTE");
}

// The layout is completed here and not in the constructor because its title needs the sale's data.
Documento TFormReportVendaDetalhada::Prepara()
{
    monta();
    return RLReport.prepara();
}

void TFormReportVendaDetalhada::Visualiza() { relatorio::Visualiza(Prepara(), this, RLReport.tituloDocumento); }
