// The sale receipt: the stored sale read back from the database and written as
// receipt tag lines.

#include "pos/libVendas.h"

#include "app/QVBase.h"
#include "app/libConfig.h"
#include "database/QVDB.h"
#include "database/QVDB.h"
#include "database/SomaConsulta.h"
#include "masterdata/LimitesTexto.h"
#include "pos/FormatoRecibo.h"
#include "platform/core/Literais.h"

using namespace Vendas;

namespace {

using ::Literais::S;
QString texto(const TDataSet &d, const char *campo) { return d.campo(S(campo)).asString(); }
// Drops the prefix together with a blank value, so an address with no number or complement shows
// no stray comma. A street "Rua A" with no number and BAIRRO "Centro" becomes "Rua A, Bairro:
// Centro".
QString prefixado(const QString &prefixo, const QString &valor)
{
    return valor.trimmed().isEmpty() ? QString() : prefixo + valor;
}

} // namespace

// Loads the sale named by m_ID_Venda into memory buffers first and only then writes the lines, so
// a database error leaves no half-built receipt. The time in agora heads the receipt as the
// printing time; the date and time of the sale come from the stored row.
QStringList TVenda::LinhasCupomVenda(const QDateTime &agora)
{
    // Config may be null. Both options then count as off, and the configured opening and closing
    // texts become empty lines.
    const bool comEndereco = Config && Config->ImprimeEnderecoClienteVenda();
    const bool comDeclaracao = Config && Config->ExibeMensagemDeclaracaoDividaCupomVendaPrazo();
    const TParametros pid{{S("ID_VENDA"), m_ID_Venda}};
    TMemDataset endereco, venda, pagamentos, parcelas;
    try {
        if (comEndereco)
            endereco.copiaDe(db().Consulta(
                S("SELECT C.ID, C.LOGRADOURO, C.NUMERO, C.BAIRRO, C.COMPLEMENTO, C.TEL1, C.TEL2 FROM CLIENTES C "
                  "WHERE C.ID = (SELECT V.ID_CLIENTE FROM VENDAS V WHERE V.ID = :ID_VENDA)"),
                pid));
        // Returns one row for each item, with the sale's own columns repeated on each. The left
        // joins keep a sale without items as a single row whose item columns are null, so the
        // heading can still be printed.
        venda.copiaDe(db().Consulta(
            S("SELECT T.DESCR TIPO, V.ID_CLIENTE, V.DATA, V.HORA, C.RAZAO, U.NOME USUARIO, VR.NOME VENDEDOR, "
              "V.NCAIXA, P.CPROD, I.DESCR, I.VALOR, I.QTD, I.DESCONTO, CAST(I.TOTAL AS NUMERIC(15,4)) TOTAL "
              "FROM VENDAS V LEFT JOIN CLIENTES C ON V.ID_CLIENTE = C.ID LEFT JOIN USUARIOS U ON V.ID_USUARIO = U.ID "
              "LEFT JOIN TIPOS_VENDA T ON V.ID_TIPO_VENDA = T.ID LEFT JOIN VENDA_ITENS I ON V.ID = I.ID_VENDA "
              "LEFT JOIN PRODUTOS P ON I.ID_PRODUTO = P.ID LEFT JOIN VENDEDORES VR ON V.ID_VENDEDOR = VR.ID "
              "WHERE V.ID = :ID_VENDA ORDER BY I.ID"),
            pid));
        // There is no condition on the sign of VALOR, so active refunds of the sale are listed
        // among its payments.
        pagamentos.copiaDe(db().Consulta(
            S("SELECT P.DATA, P.HORA, F.DESCR FORMA_PAGAMENTO, P.VALOR, P.JUROS, ROUND(P.VALOR + P.JUROS,2) TOTAL, "
              "P.TROCO, P.DESCR, B.DESCR BANDEIRA FROM PAGAMENTOS P LEFT JOIN FORMAS_PAGAMENTO F ON "
              "P.ID_FORMA_PAGAMENTO = F.ID LEFT JOIN BANDEIRAS_CARTAO B ON P.ID_BANDEIRA = B.ID WHERE P.ATIVO = TRUE "
              "AND P.ID_VENDA = :ID_VENDA ORDER BY DATA ASC, HORA ASC, P.ID ASC"),
            pid));
        parcelas.copiaDe(db().Consulta(S("SELECT DATA, DESCR, VENCIMENTO, VALOR, PAGO, RESTANTE FROM VPARCELAS P "
                                         "WHERE P.ATIVO = TRUE AND P.ID_VENDA = :ID_VENDA ORDER BY VENCIMENTO ASC, P.ID"),
                                       pid));
    } catch (const std::exception &e) {
        FalhaOperacao(S("Erro ao Executar comando SQL!"), e);
    }
    // Since a stored sale yields at least one row even without items, an empty result means that
    // the id does not exist.
    if (venda.vazio())
        throw ErroBanco(S("Venda %1 não encontrada!").arg(m_ID_Venda));

    QStringList l;
    venda.primeiro();
    l << (Config ? Config->MsgInicioTermicaPadrao() : QString());
    l << S("Data: ") + Datas::formata(agora.date()) + S(" - Hora: ") + hora(agora.time());
    l << S("</linha_dupla>");
    const int cliente = venda.campo(S("ID_CLIENTE")).asInteger();
    l << S("Número do Cliente: ") + QString::number(cliente);
    l << S("Cliente: ") + texto(venda, "RAZAO");
    // Clients with id 1 or lower get no address block even when the option is on; the same goes
    // for a client whose row was not found.
    if (comEndereco && cliente > 1 && !endereco.vazio()) {
        endereco.primeiro();
        const QString logradouro = texto(endereco, "LOGRADOURO");
        // Number, district and complement depend on the street: if it is blank the whole address
        // line is left out, while the phone line is still written.
        if (!logradouro.trimmed().isEmpty())
            l << logradouro + prefixado(S(", "), texto(endereco, "NUMERO"))
                     + prefixado(S(", Bairro: "), texto(endereco, "BAIRRO"))
                     + prefixado(S(", "), texto(endereco, "COMPLEMENTO"));
        QString fone = TQVBase::FormataTelefone(texto(endereco, "TEL1"));
        const QString fone2 = TQVBase::FormataTelefone(texto(endereco, "TEL2"));
        if (!fone2.isEmpty())
            fone += S(" - ") + fone2;
        l << fone << S("</linha_dupla>");
    }
    l << S("Venda nº ") + QString::number(m_ID_Venda) + S(" - ") + texto(venda, "TIPO");
    l << S("Data da Venda: ") + Datas::formata(venda.campo(S("DATA")).asDate());
    l << S("Hora da Venda: ") + hora(venda.campo(S("HORA")).asTime());
    l << S("Venda feita no caixa nº ") + texto(venda, "NCAIXA");
    l << S("Usuário: ") + texto(venda, "USUARIO");
    l << S("Vendedor: ") + texto(venda, "VENDEDOR");
    l << S("</linha_simples>") << S("<e><n>Itens</n></e>") << S("</pular_linhas>");
    Currency total;
    for (venda.primeiro(); !venda.eof(); venda.proximo()) {
        // Both columns must be null to skip the row. An item that has lost its description but has
        // a total is still printed and counted.
        if (venda.campo(S("DESCR")).ehNulo() && venda.campo(S("TOTAL")).ehNulo())
            continue; // a sale without items
        l << S("Código: ") + texto(venda, "CPROD");
        l << texto(venda, "DESCR");
        l << dinheiro(venda.campo(S("VALOR")).asCurrency()) + S(" Vun x ") + quantidade(venda.campo(S("QTD")).asCurrency())
                 + S(" Qtd - ") + dinheiro(venda.campo(S("DESCONTO")).asCurrency()) + S(" Desc");
        l << S("Total Item: R$ ") + dinheiro(venda.campo(S("TOTAL")).asCurrency());
        l << S("--");
        // Adds the stored total of each item, cast to four decimals by the query, instead of
        // working it out again from price, quantity and discount.
        total += venda.campo(S("TOTAL")).asCurrency();
    }
    l << S("Total dos Itens: R$ ") + dinheiro(total);

    if (!pagamentos.vazio()) {
        l << S("</linha_simples>") << S("<e><n>Pagamentos</n></e>") << S("</pular_linhas>");
        for (pagamentos.primeiro(); !pagamentos.eof(); pagamentos.proximo()) {
            // Positions start at 0, so the separator goes before every payment but the first. The
            // items above differ: there it follows each one, the last included.
            if (pagamentos.posicao() > 0)
                l << S("--");
            l << Datas::formata(pagamentos.campo(S("DATA")).asDate()) + S(" - ")
                     + hora(pagamentos.campo(S("HORA")).asTime()) + S(" - ") + texto(pagamentos, "FORMA_PAGAMENTO");
            l << S("Valor: ") + dinheiro(pagamentos.campo(S("VALOR")).asCurrency()) + S(" + Juros: ")
                     + dinheiro(pagamentos.campo(S("JUROS")).asCurrency()) + S(" = Total: ")
                     + dinheiro(pagamentos.campo(S("TOTAL")).asCurrency());
            // Change, description and card brand are optional lines; a payment without them takes
            // just the two lines above.
            if (pagamentos.campo(S("TROCO")).asCurrency() > Currency())
                l << S("Troco: R$ ") + dinheiro(pagamentos.campo(S("TROCO")).asCurrency());
            if (!texto(pagamentos, "DESCR").isEmpty())
                l << S("Descrição: ") + texto(pagamentos, "DESCR");
            if (!texto(pagamentos, "BANDEIRA").isEmpty())
                l << S("Bandeira do Cartão: ") + texto(pagamentos, "BANDEIRA");
        }
    }
    // Decided by the active installments found, not by the sale type. The same flag opens the
    // section here and allows the declaration further down.
    const bool aPrazo = !parcelas.vazio();
    if (aPrazo) {
        l << S("</linha_simples>") << S("<e><n>Parcelas</n></e>") << S("</pular_linhas>");
        for (parcelas.primeiro(); !parcelas.eof(); parcelas.proximo()) {
            if (parcelas.posicao() > 0)
                l << S("--");
            l << S("Parcela: ") + texto(parcelas, "DESCR");
            l << S("Data: ") + Datas::formata(parcelas.campo(S("DATA")).asDate()) + S(" - Vencimento: ")
                     + Datas::formata(parcelas.campo(S("VENCIMENTO")).asDate());
            l << S("Valor: R$ ") + dinheiro(parcelas.campo(S("VALOR")).asCurrency());
            l << S("Pago: R$ ") + dinheiro(parcelas.campo(S("PAGO")).asCurrency());
            l << S("Restante: R$ ") + dinheiro(parcelas.campo(S("RESTANTE")).asCurrency());
        }
    }
    l << S("</linha_simples>") << S("</pular_linhas>") << S("</pular_linhas>") << S("</pular_linhas>")
      << S("</linha_simples>");
    // The declaration needs both an installment and the option in Config, so a sale paid in full
    // never carries it.
    if (aPrazo && comDeclaracao)
        l << S("Declaro estar ciente e de acordo com o valor acima, comprometendo-me a efetuar o pagamento no prazo "
               "máximo de 30 (trinta) dias. Em caso de atraso, incidirão juros conforme acordado entre as partes.")
          << S("</pular_linhas>") << S("</linha_simples>");
    l << (Config ? Config->MsgFimTermicaPadrao() : QString());
    return l;
}

// Takes the current time here, which keeps LinhasCupomVenda free of the clock and of the printer.
void TVenda::ImprimirCupomVenda()
{
    imprime(LinhasCupomVenda(QDateTime::currentDateTime()));
}
