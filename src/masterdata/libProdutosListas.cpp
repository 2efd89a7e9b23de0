/*
 * Builds the product, sales, label and group lists, saves product groups and writes the item file
 * for the shop's scales. The lists are put together from fixed pieces of SQL, with the caller's
 * values passed as named parameters, and end up in the caller's TMemDataset or in a combo list.
 * Some methods read their input from the object: the expiry queries use m_ATIVOS, and
 * ListaVencidos also the period in m_INICIO and m_FIM, while SalvaGrupo depends on m_Acao and
 * m_ID_GRUPO. These must be set before the call.
 */
#include "masterdata/libProdutos.h"

#include "app/QVBase.h"
#include "database/QVDB.h"
#include "masterdata/LimitesTexto.h"
#include "platform/core/Win1252.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

using namespace Cadastros;

namespace {

// The LEFT JOIN keeps products without a row in PRODUTOS_OUTROS, with NULL in FABRICA, VALIDADE
// and LOTE. The trailing space lets callers append WHERE directly.
const char *const kColunasLista =
    "SELECT P.ID, P.CPROD, P.XPROD, P.NCM, P.VENDA, P.ESTOQUE, P.CUSTO, O.FABRICA, O.VALIDADE, O.LOTE "
    "FROM PRODUTOS P LEFT JOIN PRODUTOS_OUTROS O ON P.ID = O.ID_PRODUTO ";

// The position in the array is the order code, so 0 sorts by XPROD and 4 by ESTOQUE. Moving an
// entry would change the meaning of codes already saved in the settings ListaBusca reads.
QString colunaOrdem(int campo)
{
    static const char *const colunas[] = {"XPROD", "ID", "ID_GRUPO", "NCM", "ESTOQUE", "DATA_CADASTRO",
                                          "DATA_ALTERACAO"};
    // The upper bound has to follow the array: seven names, so codes 0 to 6.
    return campo >= 0 && campo <= 6 ? QString::fromLatin1(colunas[campo]) : QString();
}

// Any code other than 0 and 1 gives no direction, which SQL takes as ascending.
QString direcaoOrdem(int direcao)
{
    return direcao == 0 ? QStringLiteral(" ASC") : direcao == 1 ? QStringLiteral(" DESC") : QString();
}

TItensCombo itens(const QString &sql, bool todos)
{
    TItensCombo r;
    if (todos)
        r.append({QStringLiteral("TODOS"), 0});
    TFbQuery &q = BancoAtual().Consulta(sql);
    for (q.primeiro(); !q.eof(); q.proximo())
        r.append({q.campo(q.colunas().value(1)).asString(), q.campo(q.colunas().value(0)).asInteger()});
    return r;
}

} // namespace

void TProduto::Lista(TMemDataset &dados, int idGrupo, int campoOrdem, int direcao, int condicaoEstoque,
                     const QString &busca, bool ativo)
{
    // The bracket opened here holds the OR tests together; without it the AND conditions added
    // further down would bind to the last of them only.
    QString sql = QString::fromLatin1(kColunasLista) + QStringLiteral("WHERE P.ATIVO = :ATIVO AND (P.XPROD CONTAINING :BUSCA");
    // An NCM has eight digits, so a longer text cannot be the start of one.
    if (busca.size() <= 8)
        sql += QStringLiteral(" OR P.NCM STARTING :BUSCA");
    sql += QStringLiteral(" OR P.CPROD STARTING :BUSCA OR P.CBARRA CONTAINING :BUSCA)");
    TParametros p{{QStringLiteral("ATIVO"), ativo}, {QStringLiteral("BUSCA"), busca.trimmed()}};
    if (idGrupo >= 1) {
        sql += QStringLiteral(" AND P.ID_GRUPO = :ID_GRUPO");
        p.append({QStringLiteral("ID_GRUPO"), idGrupo});
    }
    // A product with a NULL stock meets none of the four conditions, because comparing NULL is
    // never true in SQL.
    switch (condicaoEstoque) {
    case 1: sql += QStringLiteral(" AND P.ESTOQUE < 0"); break;
    case 2: sql += QStringLiteral(" AND P.ESTOQUE = 0"); break;
    case 3: sql += QStringLiteral(" AND P.ESTOQUE > 0"); break;
    case 4: sql += QStringLiteral(" AND P.ESTOQUE < P.MINIMO"); break;
    default: break;
    }
    // A column name cannot be a query parameter, so it comes from the fixed table and the caller
    // supplies just a number.
    const QString coluna = colunaOrdem(campoOrdem);
    // an unknown order code leaves ORDER BY without a column and the statement fails
    sql += QStringLiteral(" ORDER BY ") + (coluna.isEmpty() ? QString() : QStringLiteral("P.") + coluna)
           + direcaoOrdem(direcao);
    BancoAtual().Copia(dados, sql, p, QStringLiteral("Erro ao listar produtos!\r"));
}

// The order comes from two settings. toInt() turns a blank or non-numeric one into 0, so the list
// then falls back to XPROD ascending.
void TProduto::ListaBusca(TMemDataset &dados)
{
    const QString campo = colunaOrdem(BancoAtual().LeConfig(QStringLiteral("PROD_FILTRO_ORD_CAMPO")).toInt());
    const int direcao = BancoAtual().LeConfig(QStringLiteral("PROD_FILTRO_ORD_ASC_DESC")).toInt();
    BancoAtual().Copia(dados, QStringLiteral("SELECT CPROD, XPROD, VENDA, ESTOQUE, CBARRA FROM PRODUTOS WHERE ATIVO = TRUE ORDER BY ") + campo
              + direcaoOrdem(direcao), {}, QStringLiteral("Erro ao listar produtos para busca!\r"));
}

// This relies on NCM.COD holding no NULL: a single one would make NOT IN unknown for the unlisted
// codes, leaving just the products whose NCM is NULL.
int TProduto::ListaNCMInvalidos(TMemDataset &dados, bool ativo)
{
    // an empty NCM is invalid too (NOT IN alone does not see NULL)
    return BancoAtual().Copia(dados, QString::fromLatin1(kColunasLista)
                     + QStringLiteral("WHERE P.ATIVO = :ATIVO AND (P.NCM IS NULL OR P.NCM NOT IN (SELECT N.COD FROM NCM N))"), {{QStringLiteral("ATIVO"), ativo}}, QStringLiteral("Erro ao listar NCMs inválidos!\r"));
}

void TProduto::ListaVencidos(TMemDataset &dados)
{
    // m_QTD_REG is also the number of copies AdicionaEtiqueta queues, so it must be set again
    // before a label is added after this call. Both ends of the period are included, and products
    // without a VALIDADE drop out.
    m_QTD_REG = BancoAtual().Copia(dados, QString::fromLatin1(kColunasLista)
                        + QStringLiteral("WHERE P.ATIVO = :ATIVO AND (O.VALIDADE BETWEEN :INICIO AND :FIM) "
                                         "ORDER BY O.VALIDADE DESC"), {{QStringLiteral("ATIVO"), m_ATIVOS}, {QStringLiteral("INICIO"), m_INICIO}, {QStringLiteral("FIM"), m_FIM}}, QStringLiteral("Erro ao listar produtos vencidos!\r"));
}

QDate TProduto::MenorValidade()
{
    TFbQuery &q = BancoAtual().Consulta(QStringLiteral("SELECT MIN(O.VALIDADE) D FROM PRODUTOS_OUTROS O "
                                               "LEFT JOIN PRODUTOS P ON O.ID_PRODUTO = P.ID WHERE P.ATIVO = :ATIVO"),
                                {{QStringLiteral("ATIVO"), m_ATIVOS}});
    const QDate d = q.campo(QStringLiteral("D")).asDate();
    // MIN skips NULLs and gives NULL when no date is left; callers then get DataZero() instead of
    // an invalid date.
    return d.isValid() ? d : DataZero();
}

namespace {
// colunas and ordem go into the statement as they are, so they must be fixed SQL text. The alias C
// exists only when cliente is true. The LEFT JOINs keep items whose sale has no seller or whose
// product is gone, unless idProduto narrows the list to one product.
void vendidos(TMemDataset &dados, const QString &colunas, bool cliente, const QString &ordem, int idProduto,
              const QDate &inicio, const QDate &fim)
{
    QString sql = QStringLiteral("SELECT ") + colunas
                  + QStringLiteral(" FROM VENDA_ITENS I LEFT JOIN VENDAS V ON I.ID_VENDA = V.ID "
                                   "LEFT JOIN USUARIOS U ON V.ID_USUARIO = U.ID "
                                   "LEFT JOIN VENDEDORES VR ON V.ID_VENDEDOR = VR.ID "
                                   "LEFT JOIN PRODUTOS P ON I.ID_PRODUTO = P.ID ");
    if (cliente)
        sql += QStringLiteral("LEFT JOIN CLIENTES C ON V.ID_CLIENTE = C.ID ");
    sql += QStringLiteral("WHERE (V.DATA BETWEEN :INICIO AND :FIM) AND V.ATIVO = TRUE");
    TParametros p{{QStringLiteral("INICIO"), inicio}, {QStringLiteral("FIM"), fim}};
    if (idProduto >= 1) {
        sql += QStringLiteral(" AND P.ID = :ID");
        p.append({QStringLiteral("ID"), idProduto});
    }
    sql += QStringLiteral(" ORDER BY ") + ordem;
    BancoAtual().Copia(dados, sql, p, QStringLiteral("Erro ao Listar Produtos vendidos no período!\r"));
}
} // namespace

// Passes true for cliente because C.RAZAO is among the columns.
void TProduto::ListaVendidos(TMemDataset &dados, int idProduto, const QDate &inicio, const QDate &fim)
{
    vendidos(dados,
             QStringLiteral("I.ID_VENDA, V.DATA, V.HORA, C.RAZAO, U.NOME USUARIO, VR.NOME VENDEDOR, I.NCAIXA, P.CPROD, "
                            "I.DESCR, I.VALOR, I.QTD, I.DESCONTO, I.TOTAL"),
             true, QStringLiteral("V.ID"), idProduto, inicio, fim);
}

// Sorting by seller name keeps each name's items together; the customer is not shown, so that join
// is left out.
void TProduto::ListaVendidosPorVendedor(TMemDataset &dados, int idProduto, const QDate &inicio, const QDate &fim)
{
    vendidos(dados,
             QStringLiteral("I.ID_VENDA, V.DATA, VR.NOME VENDEDOR, I.NCAIXA, P.CPROD, I.DESCR, I.VALOR, I.QTD, "
                            "I.DESCONTO, I.TOTAL"),
             false, QStringLiteral("VR.NOME"), idProduto, inicio, fim);
}

// The ID column is the label row's own, the one ExcluiEtiquetas(1) expects in m_ID.
void TProduto::ListaEtiquetas(TMemDataset &dados)
{
    BancoAtual().Copia(dados, QStringLiteral("SELECT ID, CPROD, XPROD, UCOM, VENDA, VALOR_PROMO, QTD FROM ETIQUETAS ORDER BY CPROD"), {}, QStringLiteral("Erro ao carregar etiquetas!\r"));
}

TItensCombo TProduto::ListaGrupos(bool todos)
{
    return itens(QStringLiteral("SELECT ID, DESCR FROM PRODUTOS_GRUPOS ORDER BY DESCR"), todos);
}

TItensCombo TProduto::ListaFornecedores(bool todos)
{
    return itens(QStringLiteral("SELECT ID, RAZAO FROM FORNECEDORES WHERE ATIVO = TRUE ORDER BY RAZAO"), todos);
}

int TProduto::BuscaGrupos(TMemDataset &dados)
{
    return BancoAtual().Copia(dados, QStringLiteral("SELECT ID, DESCR FROM PRODUTOS_GRUPOS ORDER BY DESCR"), {}, QStringLiteral("Erro ao buscar grupos!\r"));
}

// Returns the group's ID in both cases: m_ID_GRUPO after an edit, the new one after an insert. An
// action other than these two is refused before anything is written.
int TProduto::SalvaGrupo(const QString &descricao)
{
    try {
        if (m_Acao == acEditar) {
            // Trimming comes before the cut, so leading blanks do not use up the 30 characters.
            BancoAtual().Comando(QStringLiteral("UPDATE PRODUTOS_GRUPOS SET DESCR = :DESCR WHERE ID = :ID"),
                         {{QStringLiteral("DESCR"), corta(descricao.trimmed(), 30)}, {QStringLiteral("ID"), m_ID_GRUPO}});
            return m_ID_GRUPO;
        }
        if (m_Acao != acNovo)
            throw ErroBanco(QStringLiteral("Ação inválida."));
        TFbQuery &q = BancoAtual().Comando(QStringLiteral("INSERT INTO PRODUTOS_GRUPOS (DESCR) VALUES (:DESCR) RETURNING ID"),
                                   {{QStringLiteral("DESCR"), corta(descricao.trimmed(), 30)}});
        return q.campo(QStringLiteral("ID")).asInteger();
    } catch (const std::exception &e) {
        FalhaOperacao(QStringLiteral("Erro ao salvar grupo!"), e);
    }
}

// ---------------------------------------------------------------- scale export

QByteArray TProduto::LinhaBalanca(const QString &cprod, const QString &xprod, Currency venda)
{
    QString preco;
    // Keeping just the digits drops the decimal separator: 12.50 becomes 1250 and is then filled
    // to 001250.
    for (QChar c : venda.format(2, false))
        if (c.isDigit())
            preco += c;
    // The fields follow each other without separators, so their widths and order are the format.
    // Code 1234 at 12.50 gives 01000001234001250000 followed by the name, cut at 25 characters.
    const QString linha = QStringLiteral("01") + QStringLiteral("00") + QStringLiteral("0")
                          + TQVBase::PreencheEsquerda(cprod, QStringLiteral("0"), 6)
                          + TQVBase::PreencheEsquerda(preco, QStringLiteral("0"), 6) + QStringLiteral("000")
                          + corta(xprod, 25);
    // the scale software reads the shop's code page: one byte per character
    return Win1252::encode(linha);
}

// Collects the whole content in memory before touching the disk, so a failing query leaves an
// earlier file as it was. Without weighed products an empty file is written.
void TProduto::ExportaBalanca(const QString &pasta)
{
    QByteArray conteudo;
    try {
        TFbQuery &q = BancoAtual().Consulta(
            QStringLiteral("SELECT P.CPROD, P.XPROD, P.VENDA FROM PRODUTOS P WHERE P.BALANCA = TRUE ORDER BY P.ID"));
        for (q.primeiro(); !q.eof(); q.proximo())
            conteudo += LinhaBalanca(q.campo(QStringLiteral("CPROD")).asString(),
                                     q.campo(QStringLiteral("XPROD")).asString(),
                                     q.campo(QStringLiteral("VENDA")).asCurrency())
                        + QByteArrayLiteral("\r\n");
    } catch (const std::exception &e) {
        FalhaOperacao(QStringLiteral("Erro ao listar itens da balança!"), e);
    }
    const QDir base(pasta.isEmpty() ? QDir::currentPath() : pasta);
    // mkpath also succeeds when the folder is already there.
    if (!base.mkpath(QStringLiteral("ToledoMGV5")))
        throw std::runtime_error(
            QStringLiteral("Não foi possível criar a pasta %1!").arg(base.filePath(QStringLiteral("ToledoMGV5"))).toStdString());
    // QSaveFile writes to a temporary file and puts it in place of the target at commit(), so the
    // scale software does not meet a half-written list.
    QSaveFile arquivo(base.filePath(QStringLiteral("ToledoMGV5/TXITENS.TXT")));
    // The order matters: a failed open or a short write ends the test before commit(), and the
    // previous file survives.
    if (!arquivo.open(QIODevice::WriteOnly) || arquivo.write(conteudo) != conteudo.size() || !arquivo.commit())
        throw std::runtime_error(QStringLiteral("Erro ao gravar %1: %2").arg(arquivo.fileName(), arquivo.errorString()).toStdString());
    TQVBase::Aviso(QStringLiteral("Itens de balança esportados com sucesso!"));
}
