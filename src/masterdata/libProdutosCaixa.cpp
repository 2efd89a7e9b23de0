/*
 * Turns a typed or scanned code into a line of the sale, which lives in a TMemDataset the caller
 * passes in, and serves the look-ups around it: prices, stock, barcode owners and the label queue.
 * Typed codes and scale barcodes meet in insereItem, which finds the product through procura,
 * works out quantity and total and hands them to adicionaLinha. That path leaves the stock alone;
 * BaixaEstoque is a separate call. The label methods work on the object's own fields instead and
 * share the queued row through m_ID.
 */
#include "masterdata/libProdutos.h"

#include "app/QVBase.h"
#include "database/QVDB.h"
#include "masterdata/LimitesTexto.h"

#include <stdexcept>

using namespace Cadastros;

// ---------------------------------------------------------------- register look-up

namespace {

// Appends a line to the sale in progress; its ID is the row count + 1.
void adicionaLinha(TMemDataset &dados, int idProduto, const QString &codigo, const QString &xprod, Currency qtd,
                   Currency valor, Currency total)
{
    TProduto::PreparaItensCaixa(dados);
    // Taken before adiciona(), since afterwards the new row would be counted too: with three lines
    // in the sale the next one gets ID 4.
    const int proximo = dados.quantidade() + 1;
    dados.adiciona();
    dados.setCampo(QStringLiteral("ID"), proximo);
    dados.setCampo(QStringLiteral("ID_PRODUTO"), idProduto);
    dados.setCampo(QStringLiteral("CODIGO"), codigo);
    dados.setCampo(QStringLiteral("XPROD"), xprod);
    dados.setCampo(QStringLiteral("QTD"), qtd);
    dados.setCampo(QStringLiteral("VALOR"), valor);
    dados.setCampo(QStringLiteral("DESCONTO"), Currency());
    dados.setCampo(QStringLiteral("TOTAL"), total);
}

} // namespace

// Gives a dataset its columns once and returns at once when it has some, so adicionaLinha can call
// it for each item. The names must match the ones adicionaLinha fills in.
void TProduto::PreparaItensCaixa(TMemDataset &dados)
{
    if (!dados.definicao().isEmpty())
        return;
    dados.adicionaColuna(QStringLiteral("ID"), Valor::Tipo::Inteiro);
    dados.adicionaColuna(QStringLiteral("ID_PRODUTO"), Valor::Tipo::Inteiro);
    dados.adicionaColuna(QStringLiteral("CODIGO"), Valor::Tipo::Texto);
    dados.adicionaColuna(QStringLiteral("XPROD"), Valor::Tipo::Texto);
    // Four decimals, because insereItem divides a scale price by the unit price to four places;
    // the money columns get two.
    dados.adicionaColuna(QStringLiteral("QTD"), Valor::Tipo::Moeda, 4);
    dados.adicionaColuna(QStringLiteral("VALOR"), Valor::Tipo::Moeda, 2);
    dados.adicionaColuna(QStringLiteral("DESCONTO"), Valor::Tipo::Moeda, 2);
    dados.adicionaColuna(QStringLiteral("TOTAL"), Valor::Tipo::Moeda, 2);
}

// Reads the price out of a 13-character scale barcode. In 2123400010000 the last six characters
// are 010000; times ten that is raw 100000, which stands for 10.000. On false, valor keeps what
// the caller had in it.
bool TProduto::ValorCodigoBalanca(const QString &codigo, Currency &valor)
{
    if (codigo.size() != 13)
        return false;
    const QString numero = codigo.mid(7, 6);
    // Compares with 0 to 9 directly, as QChar::isDigit would also accept the digits of other
    // scripts. After this loop toLongLong cannot fail on the six characters.
    for (QChar c : numero)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    // characters 8-13 are the value with three decimals
    valor = Currency::fromRaw(numero.toLongLong() * 10);
    return true;
}

namespace {

// The first product whose CPROD or CBARRA is the code.
struct Achado {
    // Also stays false when the code is too long for a query to be run.
    bool achou = false;
    int id = 0;
    QString xprod;
    Currency venda;
    bool balanca = false;
};

// The condition that finds a product by code or barcode, :CPROD being the code;
// empty for a code longer than both columns, which no product has.
QString ondeCodigo(const QString &codigo)
{
    if (codigo.size() > TProduto::TamanhoCPROD)
        return {};
    if (codigo.size() > TProduto::TamanhoCBARRA)
        return QStringLiteral(" WHERE P.CPROD = :CPROD");
    return QStringLiteral(" WHERE (P.CPROD = :CPROD OR P.CBARRA = :CPROD)");
}

Achado procura(const QString &codigo)
{
    Achado a;
    const QString onde = ondeCodigo(codigo);
    // Empty means no possible match, not "no filter": without a WHERE, FIRST 1 would return some
    // unrelated product.
    if (onde.isEmpty())
        return a;
    TFbQuery &q = BancoAtual().Consulta(QStringLiteral("SELECT FIRST 1 P.ID, P.XPROD, P.VENDA, P.BALANCA FROM PRODUTOS P") + onde,
                                {{QStringLiteral("CPROD"), codigo}});
    a.achou = !q.eof();
    a.id = q.campo(QStringLiteral("ID")).asInteger();
    a.xprod = q.campo(QStringLiteral("XPROD")).asString();
    a.venda = q.campo(QStringLiteral("VENDA")).asCurrency();
    a.balanca = q.campo(QStringLiteral("BALANCA")).asBoolean();
    return a;
}

// Tests the shape only. A leading 2 marks EAN-13 codes that a shop assigns itself, and these need
// not come from a scale, so callers confirm with the product's BALANCA flag. The length test comes
// first to keep at(0) off an empty string.
bool pareceBalanca(const QString &codigo)
{
    return codigo.size() == 13 && codigo.at(0) == QLatin1Char('2');
}

} // namespace

// Rejects on shape before any database access, then looks up characters 2 to 5: 2123400010000 asks
// for product 1234. A product not marked BALANCA gives false however the barcode looks.
bool TProduto::EhCodigoBalanca(const QString &codigo)
{
    if (!pareceBalanca(codigo))
        return false;
    const Achado a = procura(codigo.mid(1, 4));
    return a.achou && a.balanca;
}

// Takes the caller's word that this is a scale barcode: neither the leading 2 nor BALANCA is
// tested on this path, so EhCodigoBalanca belongs before it. The zero quantity is replaced in
// insereItem. A wrong length, or a non-digit among the last six characters, ends in an ErroBanco.
bool TProduto::InsereItemBalanca(TMemDataset &dados, const QString &codigo)
{
    return insereItem(dados, codigo.mid(1, 4), Currency(), &codigo);
}

// An empty code returns false without a notice, unlike an unknown one. The nullptr leaves it to
// insereItem to recognise a scale barcode, in which case quantidade is ignored.
bool TProduto::InsereItemCaixa(TMemDataset &dados, const QString &codigoDigitado, Currency quantidade)
{
    const QString codigo = codigoDigitado.trimmed();
    if (codigo.isEmpty())
        return false;
    return insereItem(dados, codigo, quantidade, nullptr);
}

// A non-null codigoBalanca selects the weighed path, and a typed code can switch to it. False
// means a notice was shown. The dataset is touched only by the last call, so a refused item leaves
// the sale as it was.
bool TProduto::insereItem(TMemDataset &dados, const QString &codigoDigitado, Currency quantidade,
                          const QString *codigoBalanca)
{
    QString codigo = codigoDigitado;
    Achado a;
    // A scale barcode names its product in characters 2-5: one look-up finds the
    // product and tells whether it is weighed. Otherwise the code goes on as typed.
    if (!codigoBalanca && pareceBalanca(codigo)) {
        a = procura(codigo.mid(1, 4));
        // When the product is not weighed the pointer stays null, and all 13 characters are looked
        // up below as an ordinary code.
        if (a.achou && a.balanca)
            codigoBalanca = &codigoDigitado;
    } else if (codigoBalanca) {
        a = procura(codigo);
    }
    if (codigoBalanca) {
        Currency valor;
        if (!ValorCodigoBalanca(*codigoBalanca, valor))
            throw ErroBanco(QStringLiteral("Código de balança inválido: ") + *codigoBalanca);
        // The sale line gets the product's code; the full barcode changes with the price it
        // carries.
        codigo = codigoBalanca->mid(1, 4);
        // The barcode carries a price, so the quantity is worked back from it: 10.000 at 30.00 a
        // unit gives 0.3333. The total below is then computed afresh, 9.999 rounded to 10.00.
        quantidade = TQVBase::Divide(valor, a.venda, 4);
    } else {
        try {
            // Replaces what the four-character look-up may have found, which can be a different
            // product from the one owning the full code.
            a = procura(codigo);
        } catch (const std::exception &e) {
            FalhaOperacao(QStringLiteral("Erro ao buscar Item!"), e);
        }
    }
    if (!a.achou) {
        TQVBase::Aviso(QStringLiteral("Produto não encontrado!"));
        return false;
    }
    const int id = a.id;
    const QString xprod = a.xprod;
    const Currency venda = a.venda;
    Currency total;
    try {
        total = TQVBase::Arredonda(2, venda * quantidade);
    } catch (const std::overflow_error &) {
        // One above the limit tested next, so an overflowing multiplication ends in the same
        // notice as a total that is merely too large.
        total = Currency::fromInt64(10000000000LL);
    }
    if (total > Currency::fromInt64(9999999999LL)) {
        TQVBase::Aviso(QStringLiteral("Valor inválido!"));
        return false;
    }
    adicionaLinha(dados, id, codigo, xprod, quantidade, venda, total);
    return true;
}

// Sells one unit at the caller's price, so the total equals valor. The product comes from the
// CPROD_PIZZA setting, while the text on the line is the caller's description, not the product's
// XPROD.
bool TProduto::InsereItemPizza(TMemDataset &dados, const QString &descricao, Currency valor)
{
    const QString codigo = BancoAtual().LeConfig(QStringLiteral("CPROD_PIZZA"));
    const int id = IDPorCodigo(codigo);
    // the sale line holds 120 characters
    adicionaLinha(dados, id, codigo, corta(descricao, 120), Currency(1), valor, valor);
    return true;
}

// Matches as the register does, by CPROD or CBARRA. A code too long for both gives zero, so zero
// alone does not prove that a product was found.
Currency TProduto::PrecoPorCodigo(const QString &codigo)
{
    const QString onde = ondeCodigo(codigo);
    if (onde.isEmpty())
        return Currency();
    try {
        TFbQuery &q = BancoAtual().Consulta(QStringLiteral("SELECT FIRST 1 P.VENDA FROM PRODUTOS P") + onde,
                                    {{QStringLiteral("CPROD"), codigo}});
        return q.campo(QStringLiteral("VENDA")).asCurrency();
    } catch (const std::exception &e) {
        // No return follows, so this call must not come back; PrecoPorID and CodigoBarrasRepetido
        // count on the same.
        FalhaOperacao(QStringLiteral("Erro ao buscar valor de venda do produto!"), e);
    }
}

Currency TProduto::PrecoPorID(int id)
{
    try {
        TFbQuery &q = BancoAtual().Consulta(QStringLiteral("SELECT P.VENDA FROM PRODUTOS P WHERE P.ID = :ID"),
                                    {{QStringLiteral("ID"), id}});
        return q.campo(QStringLiteral("VENDA")).asCurrency();
    } catch (const std::exception &e) {
        FalhaOperacao(QStringLiteral("Erro ao buscar valor de venda do produto!"), e);
    }
}

// True is a warning, not a refusal: with 2 in stock and 3 sold, the update has already stored -1.
// A NULL stock counts as 0, since NULL minus a number would stay NULL.
bool TProduto::BaixaEstoque(int id, Currency quantidade)
{
    Currency estoque;
    try {
        // relative update: another terminal's sale in between is never overwritten
        TFbQuery &q = BancoAtual().Consulta(
            QStringLiteral("UPDATE PRODUTOS SET ESTOQUE = (COALESCE(ESTOQUE, 0) - :QTD) WHERE ID = :ID "
                           "RETURNING NEW.ESTOQUE"),
            {{QStringLiteral("QTD"), quantidade}, {QStringLiteral("ID"), id}});
        estoque = q.campo(QStringLiteral("ESTOQUE")).asCurrency();
    } catch (const std::exception &e) {
        FalhaOperacao(QStringLiteral("Erro abater do estoque!"), e);
    }
    return estoque < Currency();
}

// Tests for more than one because a saved product counts itself. A code held by a single product
// gives false, whichever product that is; DonoCodigoBarras is the one that tells them apart by ID.
bool TProduto::CodigoBarrasRepetido(const QString &codigo)
{
    if (TQVBase::TextoVazio(codigo) || codigo.size() > TamanhoCBARRA)
        return false;
    try {
        TFbQuery &q = BancoAtual().Consulta(QStringLiteral("SELECT COUNT(P.ID) T FROM PRODUTOS P WHERE P.CBARRA = :CBARRA"),
                                    {{QStringLiteral("CBARRA"), codigo}});
        return q.campo(QStringLiteral("T")).asInteger() > 1;
    } catch (const std::exception &e) {
        FalhaOperacao(QStringLiteral("Erro ao contar codigo de barras iguais!"), e);
    }
}

// Returns "CPROD - XPROD" of another product with this barcode, or an empty text. Ordering by ID
// makes the answer stable when several share it: the lowest ID is named.
QString TProduto::DonoCodigoBarras(const QString &codigo, int idProprio)
{
    const QString c = codigo.trimmed();
    if (c.isEmpty() || c.size() > TamanhoCBARRA)
        return {};
    TFbQuery &q = BancoAtual().Consulta(
        QStringLiteral("SELECT FIRST 1 P.CPROD, P.XPROD FROM PRODUTOS P WHERE P.CBARRA = :CBARRA AND P.ID <> :ID "
                       "ORDER BY P.ID"),
        {{QStringLiteral("CBARRA"), c}, {QStringLiteral("ID"), idProprio}});
    const QString dono = q.eof() ? QString()
                                 : q.campo(QStringLiteral("CPROD")).asString() + QStringLiteral(" - ")
                                       + q.campo(QStringLiteral("XPROD")).asString();
    q.fecha();
    return dono;
}

// Searches CPROD alone, so a barcode does not find its product here as it does in procura. A code
// too long for the column gives 0.
int TProduto::IDPorCodigo(const QString &codigo)
{
    if (codigo.trimmed().size() > TamanhoCPROD)
        return 0;
    TFbQuery &q = BancoAtual().Consulta(QStringLiteral("SELECT FIRST 1 ID FROM PRODUTOS WHERE CPROD = :CPROD"),
                                {{QStringLiteral("CPROD"), codigo.trimmed()}});
    return q.campo(QStringLiteral("ID")).asInteger();
}

Currency TProduto::SomaCampo(TDataSet &dados, const QString &campo)
{
    return TDataModulo::SomaCampo(dados, campo);
}

// ---------------------------------------------------------------- label queue

void TProduto::ExcluiEtiquetas(int tipo)
{
    if (tipo == 1) {
        // m_ID here is the ID of a row in ETIQUETAS, as AdicionaEtiqueta leaves it, not a product
        // ID.
        BancoAtual().Comando(QStringLiteral("DELETE FROM ETIQUETAS WHERE ID = :ID"), {{QStringLiteral("ID"), m_ID}});
    } else if (tipo == 2) {
        BancoAtual().Comando(QStringLiteral("DELETE FROM ETIQUETAS"));
        BancoAtual().AjustaIdentidade(QStringLiteral("ETIQUETAS"));
    }
}

// Keeps one queue row per product code and leaves that row's ID in m_ID, whether it was found or
// inserted. The checks stop at the first failure, before the database is touched.
bool TProduto::AdicionaEtiqueta()
{
    if (m_CPROD.trimmed().isEmpty()) {
        TQVBase::Aviso(QStringLiteral("O código do produto não pode ser vazio!"));
        return false;
    }
    if (m_XPROD.trimmed().isEmpty()) {
        TQVBase::Aviso(QStringLiteral("A descrição do produto não pode ser vazia!"));
        return false;
    }
    if (m_UCOM.trimmed().isEmpty()) {
        TQVBase::Aviso(QStringLiteral("A unidade do produto não pode ser vazia!"));
        return false;
    }
    if (m_VENDA.isZero()) {
        TQVBase::Aviso(QStringLiteral("A valor do produto não pode ser zerado!"));
        return false;
    }
    // a negative count would take copies away from a queued row
    if (m_QTD_REG <= 0) {
        TQVBase::Aviso(QStringLiteral("A quantidade de etiquetas não pode ser zerada!"));
        return false;
    }
    TFbQuery &q = BancoAtual().Consulta(QStringLiteral("SELECT FIRST 1 ID FROM ETIQUETAS WHERE CPROD = :CPROD"),
                                {{QStringLiteral("CPROD"), m_CPROD}});
    if (!q.eof()) {
        m_ID = q.campo(QStringLiteral("ID")).asInteger();
        try {
            // With 3 copies queued and m_QTD_REG at 2 the row ends at 5; its description and
            // prices stay as first queued.
            BancoAtual().Comando(QStringLiteral("UPDATE ETIQUETAS SET QTD = QTD + :QTD WHERE ID = :ID"),
                         {{QStringLiteral("QTD"), m_QTD_REG}, {QStringLiteral("ID"), m_ID}});
        } catch (const std::exception &e) {
            FalhaOperacao(QStringLiteral("Erro ao adicionar QTD de etiquetas!"), e);
        }
        return true;
    }
    try {
        TFbQuery &n = BancoAtual().Comando(
            QStringLiteral("INSERT INTO ETIQUETAS(CPROD, XPROD, UCOM, VENDA, VALOR_PROMO, QTD) "
                           "VALUES(:CPROD, :XPROD, :UCOM, :VENDA, :VALOR_PROMO, :QTD) RETURNING ID"),
            {{QStringLiteral("CPROD"), m_CPROD},
             {QStringLiteral("XPROD"), m_XPROD},
             {QStringLiteral("UCOM"), m_UCOM},
             {QStringLiteral("VENDA"), m_VENDA},
             {QStringLiteral("VALOR_PROMO"), m_VALOR_PROMO},
             {QStringLiteral("QTD"), m_QTD_REG}});
        m_ID = n.campo(QStringLiteral("ID")).asInteger();
    } catch (const std::exception &e) {
        FalhaOperacao(QStringLiteral("Erro ao inserir etiquetas!"), e);
    }
    return true;
}
