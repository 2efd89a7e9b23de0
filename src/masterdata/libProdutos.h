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

    // --- record: Acao (acNovo or acEditar for Salva and SalvaGrupo), the PRODUTOS
    // columns, the tax rule (PRODUTOS_TRIB of the NCM/CEST pair: CBENEF .. PIS_COFINS_PRED),
    // the fuel data (PRODUTOS_COMB: CPRODANP .. VCIDE), the other data (PRODUTOS_OUTROS:
    // FABRICA, VALIDADE, LOTE), and the list parameters and results (ATIVOS, INICIO,
    // FIM, QTD_REG). Plain values: stored as given. Dates 0 are DataZero().
    TAcao Acao() const { return m_Acao; }
    void setAcao(TAcao v) { m_Acao = v; }
    int ID() const { return m_ID; }
    void setID(int v) { m_ID = v; }
    int ID_GRUPO() const { return m_ID_GRUPO; }
    void setID_GRUPO(int v) { m_ID_GRUPO = v; }
    int ID_FORNECEDOR() const { return m_ID_FORNECEDOR; }
    void setID_FORNECEDOR(int v) { m_ID_FORNECEDOR = v; }
    QString CPROD() const { return m_CPROD; }
    void setCPROD(const QString &v) { m_CPROD = v; }
    QString CBARRA() const { return m_CBARRA; }
    void setCBARRA(const QString &v) { m_CBARRA = v; }
    QString CBARRATRIB() const { return m_CBARRATRIB; }
    void setCBARRATRIB(const QString &v) { m_CBARRATRIB = v; }
    QString CEAN() const { return m_CEAN; }
    void setCEAN(const QString &v) { m_CEAN = v; }
    QString CEANTRIB() const { return m_CEANTRIB; }
    void setCEANTRIB(const QString &v) { m_CEANTRIB = v; }
    QString XPROD() const { return m_XPROD; }
    void setXPROD(const QString &v) { m_XPROD = v; }
    QString INFADPROD() const { return m_INFADPROD; }
    void setINFADPROD(const QString &v) { m_INFADPROD = v; }
    QString NCM() const { return m_NCM; }
    void setNCM(const QString &v) { m_NCM = v; }
    QString CEST() const { return m_CEST; }
    void setCEST(const QString &v) { m_CEST = v; }
    QString UCOM() const { return m_UCOM; }
    void setUCOM(const QString &v) { m_UCOM = v; }
    QString UTRIB() const { return m_UTRIB; }
    void setUTRIB(const QString &v) { m_UTRIB = v; }
    Currency QTRIB() const { return m_QTRIB; }
    void setQTRIB(const Currency &v) { m_QTRIB = v; }
    Currency CUSTO() const { return m_CUSTO; }
    void setCUSTO(const Currency &v) { m_CUSTO = v; }
    Currency LUCRO() const { return m_LUCRO; }
    void setLUCRO(const Currency &v) { m_LUCRO = v; }
    Currency VENDA() const { return m_VENDA; }
    void setVENDA(const Currency &v) { m_VENDA = v; }
    Currency ESTOQUE() const { return m_ESTOQUE; }
    void setESTOQUE(const Currency &v) { m_ESTOQUE = v; }
    Currency MINIMO() const { return m_MINIMO; }
    void setMINIMO(const Currency &v) { m_MINIMO = v; }
    bool BALANCA() const { return m_BALANCA; }
    void setBALANCA(bool v) { m_BALANCA = v; }
    int ORIGEM() const { return m_ORIGEM; }
    void setORIGEM(int v) { m_ORIGEM = v; }
    Currency VALOR_PROMO() const { return m_VALOR_PROMO; }
    void setVALOR_PROMO(const Currency &v) { m_VALOR_PROMO = v; }
    bool CATALOGO() const { return m_CATALOGO; }
    void setCATALOGO(bool v) { m_CATALOGO = v; }
    QDate CATALOGO_INI() const { return m_CATALOGO_INI; }
    void setCATALOGO_INI(const QDate &v) { m_CATALOGO_INI = v; }
    QDate CATALOGO_FIM() const { return m_CATALOGO_FIM; }
    void setCATALOGO_FIM(const QDate &v) { m_CATALOGO_FIM = v; }
    QString CBENEF() const { return m_CBENEF; }
    void setCBENEF(const QString &v) { m_CBENEF = v; }
    QString CFOP() const { return m_CFOP; }
    void setCFOP(const QString &v) { m_CFOP = v; }
    int ICMS_CST() const { return m_ICMS_CST; }
    void setICMS_CST(int v) { m_ICMS_CST = v; }
    int IPI_CST() const { return m_IPI_CST; }
    void setIPI_CST(int v) { m_IPI_CST = v; }
    int PIS_CST() const { return m_PIS_CST; }
    void setPIS_CST(int v) { m_PIS_CST = v; }
    int COFINS_CST() const { return m_COFINS_CST; }
    void setCOFINS_CST(int v) { m_COFINS_CST = v; }
    Currency ICMS_PORCENT() const { return m_ICMS_PORCENT; }
    void setICMS_PORCENT(const Currency &v) { m_ICMS_PORCENT = v; }
    Currency IPI_PORCENT() const { return m_IPI_PORCENT; }
    void setIPI_PORCENT(const Currency &v) { m_IPI_PORCENT = v; }
    Currency PIS_PORCENT() const { return m_PIS_PORCENT; }
    void setPIS_PORCENT(const Currency &v) { m_PIS_PORCENT = v; }
    Currency COFINS_PORCENT() const { return m_COFINS_PORCENT; }
    void setCOFINS_PORCENT(const Currency &v) { m_COFINS_PORCENT = v; }
    Currency ADREMICMSRET() const { return m_ADREMICMSRET; }
    void setADREMICMSRET(const Currency &v) { m_ADREMICMSRET = v; }
    Currency ICMS_PRED() const { return m_ICMS_PRED; }
    void setICMS_PRED(const Currency &v) { m_ICMS_PRED = v; }
    Currency PIS_COFINS_PRED() const { return m_PIS_COFINS_PRED; }
    void setPIS_COFINS_PRED(const Currency &v) { m_PIS_COFINS_PRED = v; }
    int CPRODANP() const { return m_CPRODANP; }
    void setCPRODANP(int v) { m_CPRODANP = v; }
    QString DESCANP() const { return m_DESCANP; }
    void setDESCANP(const QString &v) { m_DESCANP = v; }
    QString CODIF() const { return m_CODIF; }
    void setCODIF(const QString &v) { m_CODIF = v; }
    QString UFCONS() const { return m_UFCONS; }
    void setUFCONS(const QString &v) { m_UFCONS = v; }
    Currency PGLP() const { return m_PGLP; }
    void setPGLP(const Currency &v) { m_PGLP = v; }
    Currency PGNN() const { return m_PGNN; }
    void setPGNN(const Currency &v) { m_PGNN = v; }
    Currency PGNI() const { return m_PGNI; }
    void setPGNI(const Currency &v) { m_PGNI = v; }
    Currency VPART() const { return m_VPART; }
    void setVPART(const Currency &v) { m_VPART = v; }
    Currency QTEMP() const { return m_QTEMP; }
    void setQTEMP(const Currency &v) { m_QTEMP = v; }
    Currency QBCPROD() const { return m_QBCPROD; }
    void setQBCPROD(const Currency &v) { m_QBCPROD = v; }
    Currency VALIQPROD() const { return m_VALIQPROD; }
    void setVALIQPROD(const Currency &v) { m_VALIQPROD = v; }
    Currency VCIDE() const { return m_VCIDE; }
    void setVCIDE(const Currency &v) { m_VCIDE = v; }
    QDate FABRICA() const { return m_FABRICA; }
    void setFABRICA(const QDate &v) { m_FABRICA = v; }
    QDate VALIDADE() const { return m_VALIDADE; }
    void setVALIDADE(const QDate &v) { m_VALIDADE = v; }
    QString LOTE() const { return m_LOTE; }
    void setLOTE(const QString &v) { m_LOTE = v; }
    bool ATIVOS() const { return m_ATIVOS; }
    void setATIVOS(bool v) { m_ATIVOS = v; }
    QDate INICIO() const { return m_INICIO; }
    void setINICIO(const QDate &v) { m_INICIO = v; }
    QDate FIM() const { return m_FIM; }
    void setFIM(const QDate &v) { m_FIM = v; }
    int QTD_REG() const { return m_QTD_REG; }
    void setQTD_REG(int v) { m_QTD_REG = v; }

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
    // The widths of the code columns (PRODUTOS.CPROD, PRODUTOS.CBARRA): a longer
    // code, a scan gone wrong, is no product's code and is never sent to the
    // database, which would refuse the statement.
    static constexpr int TamanhoCPROD = 60;
    static constexpr int TamanhoCBARRA = 30;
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
    // The product other than `idProprio` whose barcode is `codigo`, as
    // "CPROD - XPROD"; empty when none is (or the code is empty).
    QString DonoCodigoBarras(const QString &codigo, int idProprio);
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
    // Kind 1: deletes the queue row ID; kind 2: every row, and the identity restarts
    // after the highest id left. Other kinds do nothing.
    void ExcluiEtiquetas(int tipo);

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
    // Quantity = imported quantity x factor, cost = imported cost / factor (2 places);
    // a factor of 0 or less is refused (ErroLocalizado) and changes nothing.
    void FracionaItemXML(int idItem, Currency fator);
    void DesfazFracionamentoXML(int idItem);
    void VinculaItemXML(int idItem, const QString &cprod);
    void DesvinculaItemXML(int idItem);
    void IgnoraItemXML(int idItem);
    // Books the items into stock (stock added relatively, cost replaced, audit rows)
    // in one transaction; true when the invoice is booked. One booked already
    // shows "Já importado!" and changes nothing (true: it is booked); an item
    // linked to no product fails the whole booking.
    bool LancaEstoqueXML(TMemDataset &itens, int idXml);
    void AtualizaCustoVenda(const QString &cprod, Currency custo, Currency margem);
    // Reprices the product of every linked item (CPROD_INT, CUSTO) by `margem` in one
    // transaction; ignored items are skipped. An item neither linked nor ignored
    // refuses the whole list with the warning and answers false, nothing changed.
    bool AtualizaCustoVendaXML(TMemDataset &itens, Currency margem);
    // Reverses a booking in one transaction; an invoice that is not booked is
    // refused with a warning (answer false, nothing changed).
    bool EstornaEstoqueXML(TMemDataset &itens, int idXml);

    // Audit text of a Currency value: shortest decimal text, decimal comma.
    static QString TextoMoeda(Currency valor);

private:
    TAcao m_Acao = acNulo;
    int m_ID = 0;
    int m_ID_GRUPO = 0;
    int m_ID_FORNECEDOR = 0;
    QString m_CPROD;
    QString m_CBARRA;
    QString m_CBARRATRIB;
    QString m_CEAN;
    QString m_CEANTRIB;
    QString m_XPROD;
    QString m_INFADPROD;
    QString m_NCM;
    QString m_CEST;
    QString m_UCOM;
    QString m_UTRIB;
    Currency m_QTRIB;
    Currency m_CUSTO;
    Currency m_LUCRO;
    Currency m_VENDA;
    Currency m_ESTOQUE;
    Currency m_MINIMO;
    bool m_BALANCA = false;
    int m_ORIGEM = 0;
    Currency m_VALOR_PROMO;
    bool m_CATALOGO = false;
    QDate m_CATALOGO_INI;
    QDate m_CATALOGO_FIM;
    QString m_CBENEF;
    QString m_CFOP;
    int m_ICMS_CST = 0;
    int m_IPI_CST = 0;
    int m_PIS_CST = 0;
    int m_COFINS_CST = 0;
    Currency m_ICMS_PORCENT;
    Currency m_IPI_PORCENT;
    Currency m_PIS_PORCENT;
    Currency m_COFINS_PORCENT;
    Currency m_ADREMICMSRET;
    Currency m_ICMS_PRED;
    Currency m_PIS_COFINS_PRED;
    int m_CPRODANP = 0;
    QString m_DESCANP;
    QString m_CODIF;
    QString m_UFCONS;
    Currency m_PGLP;
    Currency m_PGNN;
    Currency m_PGNI;
    Currency m_VPART;
    Currency m_QTEMP;
    Currency m_QBCPROD;
    Currency m_VALIQPROD;
    Currency m_VCIDE;
    QDate m_FABRICA;
    QDate m_VALIDADE;
    QString m_LOTE;
    bool m_ATIVOS = false;
    QDate m_INICIO;
    QDate m_FIM;
    int m_QTD_REG = 0;

    // Adds the line of `codigo`; with `codigoBalanca` the quantity comes from that
    // scale barcode's value and the product's price.
    bool insereItem(TMemDataset &dados, const QString &codigo, Currency quantidade, const QString *codigoBalanca);
};
