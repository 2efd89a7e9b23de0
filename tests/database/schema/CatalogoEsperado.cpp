/*
 * Holds the expected names and view columns that the catalogue read from a database is compared
 * with, and joins the two halves of the business table list into one. The lists are built on first
 * call and returned by reference, so they stay valid until the program ends.
 */
#include "CatalogoEsperado.h"

QStringList TabelaEsperada::lista() const
{
    // Skipping empty parts lets the text begin or end with a line break without producing a blank
    // item.
    return QString::fromLatin1(linhas).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QStringList tabelasBase()
{
    return {"ANP", "CBENEF", "CEST_ST", "CFOP", "CONFIG", "CONTABILIDADES", "IBPT", "NCM",
            "RELATORIO_ALTERACOES", "UND_MEDIDA", "USUARIOS"};
}

const std::vector<VisaoEsperada> &visoesEsperadas()
{
    // Column order counts, and names are separated by exactly one blank because the test compares
    // the joined string. A literal continued on the next line must therefore end in a blank.
    static const std::vector<VisaoEsperada> v = {
        {"VPARCELAS", "ID ID_VENDA ID_CLIENTE SELECIONADO NOME_CLIENTE DATA DESCR VENCIMENTO VALOR PAGO "
                      "RESTANTE ATIVO"},
        {"VVENDAS", "ID ID_CLIENTE ID_USUARIO ID_TIPO_VENDA ID_VENDEDOR ID_ABERTURA_CAIXA NCAIXA DATA HORA "
                    "VALOR TROCO PAGO SELECIONADO ATIVO XMOTIVO"},
        {"VABERTURAS", "ID ID_USUARIO NCAIXA DATA_ABERTURA HORA_ABERTURA DATA_FECHAMENTO HORA_FECHAMENTO "
                       "TROCO RECEITAS DESPESAS SALDO SALDO_CALCULADO EM_CAIXA USUARIO ABERTO"},
        {"VWNF", "ID ID_VENDA DATA_EMISSAO MOD SERIE NNF CHAVE CSTAT NPROT XMOTIVO ID_CLIENTE RAZAO CNPJ CPF "
                 "VNF VPAG HORA_EMISSAO TPNF FINNFE"},
    };
    return v;
}

const std::vector<TabelaEsperada> &tabelasEsperadas()
{
    static const std::vector<TabelaEsperada> t = [] {
        std::vector<TabelaEsperada> todas = tabelasPessoasEVendas();
        const std::vector<TabelaEsperada> &documentos = tabelasDocumentosFiscais();
        todas.insert(todas.end(), documentos.begin(), documentos.end());
        return todas;
    }();
    return t;
}
