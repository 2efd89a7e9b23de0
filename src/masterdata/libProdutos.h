#pragma once

#include "database/TipoConexao.h"
#include "platform/core/Currency.h"
#include "platform/sql/MemDataset.h"

#include <QDate>
#include <QList>
#include <QString>

#include <utility>

// Text and code of a combo box item (the screens fill their combos from these).
using TItensCombo = QList<std::pair<QString, int>>;

// The product data class: one product record (codes, prices, stock, its tax and
// fuel rule shared by its NCM/CEST pair, its manufacture/expiry/batch data) and
// every product routine: register look-up, lists and groups, scale export,
// purchase-invoice item mapping and the label queue.
//
// A caller creates one, sets the fields a routine reads, calls it and reads the
// result. Every statement runs on the shared query of the database object with
// bound parameters; a write of several statements is one transaction.
// Failures raise ErroBanco with the routine's own text, "\r" and the cause.
class TProduto
{
public:
    // The date 0 of stored records (30/12/1899).
    static QDate DataZero() { return QDate(1899, 12, 30); }

    TProduto();

    // --- record ---
    TAcao Acao = acNulo;
    int ID = 0;
    int ID_GRUPO = 0;
    int ID_FORNECEDOR = 0;
    QString CPROD, CBARRA, CBARRATRIB, CEAN, CEANTRIB, XPROD, INFADPROD, NCM, CEST, UCOM, UTRIB;
    Currency QTRIB, CUSTO, LUCRO, VENDA, ESTOQUE, MINIMO;
    bool BALANCA = false;
    int ORIGEM = 0;
    Currency VALOR_PROMO;
    bool CATALOGO = false;
    QDate CATALOGO_INI, CATALOGO_FIM;
    // tax rule (PRODUTOS_TRIB of the NCM/CEST pair)
    QString CBENEF, CFOP;
    int ICMS_CST = 0, IPI_CST = 0, PIS_CST = 0, COFINS_CST = 0;
    Currency ICMS_PORCENT, IPI_PORCENT, PIS_PORCENT, COFINS_PORCENT, ADREMICMSRET, ICMS_PRED, PIS_COFINS_PRED;
    // fuel data (PRODUTOS_COMB of the pair)
    int CPRODANP = 0;
    QString DESCANP, CODIF, UFCONS;
    Currency PGLP, PGNN, PGNI, VPART, QTEMP, QBCPROD, VALIQPROD, VCIDE;
    // other data (PRODUTOS_OUTROS)
    QDate FABRICA, VALIDADE;
    QString LOTE;
    // list parameters and results
    bool ATIVOS = false;
    QDate INICIO, FIM;
    int QTD_REG = 0;

    // --- record routines ---
    // Loads product ID (not its tax/fuel rule); false when there is no such row.
    bool Carrega();
    // Stores the record (acNovo: ID receives the new id; acEditar: one audit row per
    // changed column). Tax rule, fuel data, product row, other data and the audit rows
    // are one transaction. A new product is queued for labels when GERA_ETIQUETA_AUTO
    // is on.
    void Salva();
    // When `codigo` is blank, puts the next free product code into `resultado`.
    void GeraCodigo(const QString &codigo, bool balanca, QString &resultado);
    bool ValorJaExiste(const QString &tabela, const QString &coluna, TAcao acao, int id, const QString &valor);
    void AtivaDesativa(int id, bool ativo);

    // --- tax and fuel rules ---
    bool CarregaTributacao();
    bool CarregaCombustivel();
    // States (code = IBGE state code; the screens select 41), municipalities of a
    // state, CFOPs (the screens select 5102).
    TItensCombo ListaUFs();
    TItensCombo ListaMunicipios(const QString &uf);
    TItensCombo ListaCFOPs();
    static TItensCombo ListaOrigens();
    static QStringList ListaCSTICMS();
    static QStringList ListaCSTIPI();   // first item empty
    static QStringList ListaCSTPIS();
    static QStringList ListaCSTCOFINS();
    QStringList ListaCBENEF();          // first item empty
    TItensCombo ListaANP();             // first item empty with code 0
    bool NCMValido(const QString &ncm);
    void DescricaoNCM(const QString &ncm, QString &descricao);
    void DescricaoCEST(const QString &cest, QString &descricao);
    void DescricaoANP(int codigo, QString &descricao);
    void DescricaoCFOP(int codigo, QString &descricao);
    void BuscaNCM(TMemDataset &dados);
    void BuscaCEST(TMemDataset &dados);
    void BuscaCBENEF(TMemDataset &dados);
    void BuscaANP(TMemDataset &dados);

    // --- register look-up ---
    // Adds one line to the sale in progress (columns ID, ID_PRODUTO, CODIGO, XPROD,
    // QTD, VALOR, DESCONTO, TOTAL); scale barcodes are recognised. Shows
    // "Produto não encontrado!" / "Valor inválido!" itself and answers false.
    bool InsereItemCaixa(TMemDataset &dados, const QString &codigo, Currency quantidade);
    bool EhCodigoBalanca(const QString &codigo);
    bool InsereItemBalanca(TMemDataset &dados, const QString &codigo);
    bool InsereItemPizza(TMemDataset &dados, const QString &descricao, Currency valor);
    Currency PrecoPorCodigo(const QString &codigo);
    Currency PrecoPorID(int id);
    // Takes the quantity out of stock inside the caller's transaction (no commit);
    // true when the stock is now below zero.
    bool BaixaEstoque(int id, Currency quantidade);
    bool CodigoBarrasRepetido(const QString &codigo);
    int IDPorCodigo(const QString &codigo);
    static Currency SomaCampo(TDataSet &dados, const QString &campo);
    // Reads the value of a 13-character scale barcode (characters 8-13, three
    // decimals); false when those characters are not digits.
    static bool ValorCodigoBalanca(const QString &codigo, Currency &valor);
    // Sale-in-progress columns, added when the dataset has none.
    static void PreparaItensCaixa(TMemDataset &dados);

    // --- lists and groups ---
    void Lista(TMemDataset &dados, int idGrupo, int campoOrdem, int direcao, int condicaoEstoque,
               const QString &busca, bool ativo);
    void ListaBusca(TMemDataset &dados);
    int ListaNCMInvalidos(TMemDataset &dados, bool ativo);
    void ListaVencidos(TMemDataset &dados);
    QDate MenorValidade();
    void ListaVendidos(TMemDataset &dados, int idProduto, const QDate &inicio, const QDate &fim);
    void ListaVendidosPorVendedor(TMemDataset &dados, int idProduto, const QDate &inicio, const QDate &fim);
    void ListaEtiquetas(TMemDataset &dados);
    TItensCombo ListaGrupos(bool todos);
    TItensCombo ListaFornecedores(bool todos);
    int BuscaGrupos(TMemDataset &dados);
    int SalvaGrupo(const QString &descricao);

    // --- label queue ---
    // Queues QTD_REG labels of CPROD (merged into its row when queued already);
    // refuses with a warning an empty code, description or unit, a zero price, and a
    // quantity of 0 or less. True when queued; ID receives the queue row.
    bool AdicionaEtiqueta();

    // --- scale export ---
    // Writes ToledoMGV5/TXITENS.TXT under `pasta` (the working folder when empty)
    // and shows the success warning.
    void ExportaBalanca(const QString &pasta = QString());
    // One line of the scale file, without its line end.
    static QByteArray LinhaBalanca(const QString &cprod, const QString &xprod, Currency venda);

    // --- purchase-invoice items ---
    void ListaXMLEntrada(TMemDataset &dados, int estado, const QDate &inicio, const QDate &fim,
                         const QString &busca);
    int ListaItensXMLEntrada(TMemDataset &dados, int idXml);
    void FracionaItemXML(int idItem, Currency fator);
    void DesfazFracionamentoXML(int idItem);
    void VinculaItemXML(int idItem, const QString &cprod);
    void DesvinculaItemXML(int idItem);
    void IgnoraItemXML(int idItem);
    // Books the items into stock (stock added relatively, cost replaced, audit rows)
    // in one transaction; true when booked. An invoice booked already is refused
    // with "Já importado!" (false, nothing changed); an item linked to no product
    // fails the whole booking.
    bool LancaEstoqueXML(TMemDataset &itens, int idXml);
    void AtualizaCustoVenda(const QString &cprod, Currency custo, Currency margem);
    // Reverses a booking in one transaction; an invoice that is not booked is
    // refused with a warning (answer false, nothing changed).
    bool EstornaEstoqueXML(TMemDataset &itens, int idXml);

    // Audit text of a Currency value: shortest decimal text, decimal comma.
    static QString TextoMoeda(Currency valor);

private:
    // Adds the line of `codigo`; with `codigoBalanca` the quantity comes from that
    // scale barcode's value and the product's price.
    bool insereItem(TMemDataset &dados, const QString &codigo, Currency quantidade, const QString *codigoBalanca);
};
