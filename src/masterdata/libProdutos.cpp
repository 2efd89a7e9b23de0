/*
 * Reads and writes a product over four tables and answers the tax and fuel look-ups the product
 * screens need. PRODUTOS and PRODUTOS_OUTROS hold data of one product, while PRODUTOS_TRIB and
 * PRODUTOS_COMB are keyed by the NCM/CEST pair and so shared between products. A save describes
 * its columns as lists of Campo, and the SQL column list, the placeholders, the bound values and
 * the audit texts are derived from those lists. Carrega must run before CarregaTributacao and
 * CarregaCombustivel, because it fills the NCM and CEST they search by. Statements share the
 * database object's query, so values needed later are copied out before the next statement runs.
 */
#include "masterdata/libProdutos.h"

#include "app/QVBase.h"
#include "database/QVDB.h"
#include "masterdata/LimitesTexto.h"

#include <vector>

using namespace Cadastros;

namespace {

// Chooses only the audit text of a value; what is bound to the statement is the Valor itself,
// whatever the form.
enum class Forma { Texto, Inteiro, Moeda, Logico, Data };

// One column of a write: its value and how the audit row writes it.
struct Campo {
    // Serves as column name, as parameter name and as audit label, so it must match the table's
    // column exactly.
    const char *coluna;
    Forma forma;
    Valor valor;
};

// A null or unreadable date becomes 30/12/1899, so the rest of the class can rely on valid dates
// and needs no null check.
QDate dataOuZero(const Valor &v)
{
    const QDate d = v.asDate();
    return d.isValid() ? d : TProduto::DataZero();
}

// Old and new values go through this same conversion, so two values that differ only in
// representation, such as a null date and date 0, give the same text.
QString textoAuditoria(Forma forma, const Valor &v)
{
    switch (forma) {
    case Forma::Texto: return v.asString();
    case Forma::Inteiro: return QString::number(v.asInt64());
    case Forma::Moeda: return TProduto::TextoMoeda(v.asCurrency());
    case Forma::Logico: return TQVBase::BoolParaTexto(v.asBoolean());
    // An empty date is written as 30/12/1899, not as blank text.
    case Forma::Data: return dataOuZero(v).toString(QStringLiteral("dd/MM/yyyy"));
    }
    // Not reached for the five forms above; it gives the function a result on the path after the
    // switch.
    return QString();
}

// Reads one row of `colunas` (empty values when there is none).
QList<Valor> leAntigos(const QString &sql, const TParametros &params, const std::vector<Campo> &campos)
{
    // The values are copied into a list because the write that follows runs on the same query
    // object and would replace this row.
    TFbQuery &q = BancoAtual().Consulta(sql, params);
    QList<Valor> r;
    // Appends in the order of `campos`, one value per column even without a row; audita pairs old
    // and new by position and depends on this.
    for (const Campo &c : campos)
        r.append(q.eof() ? Valor() : q.campo(QString::fromLatin1(c.coluna)));
    return r;
}

// Hands the old and new text of each column to RegistraAlteracao, changed or not. `antigos` must
// come from leAntigos with a list of the same column order.
void audita(const QString &identificacao, const QString &tabela, const std::vector<Campo> &campos,
            const QList<Valor> &antigos)
{
    for (size_t i = 0; i < campos.size(); ++i) {
        const Campo &c = campos[i];
        // value() gives an empty Valor for a position beyond the list, so a short `antigos` does
        // not read out of range.
        BancoAtual().RegistraAlteracao(identificacao, tabela, QString::fromLatin1(c.coluna),
                               textoAuditoria(c.forma, antigos.value(int(i))), textoAuditoria(c.forma, c.valor));
    }
}

// With an empty prefix NCM and CEST give "NCM, CEST", and with ":" they give ":NCM, :CEST".
// Building both from one list keeps columns and placeholders in step.
QString lista(const std::vector<Campo> &campos, const QString &prefixo)
{
    QStringList l;
    for (const Campo &c : campos)
        l << prefixo + QString::fromLatin1(c.coluna);
    return l.join(QStringLiteral(", "));
}

// Parameter names go in without the colon that lista puts before them in the SQL text.
TParametros parametros(const std::vector<Campo> &campos)
{
    TParametros p;
    for (const Campo &c : campos)
        p.append({QString::fromLatin1(c.coluna), c.valor});
    return p;
}

} // namespace

// Dates start at date 0 instead of a null QDate, the same value dataOuZero gives for an empty
// column, so a fresh object and a loaded one agree on "no date".
TProduto::TProduto()
    : m_CATALOGO_INI(DataZero()), m_CATALOGO_FIM(DataZero()), m_FABRICA(DataZero()), m_VALIDADE(DataZero()),
      m_INICIO(DataZero()), m_FIM(DataZero())
{
}

// Starts from four decimals and cuts what is not needed: "12,5000" becomes "12,5" and "3,0000"
// becomes "3".
QString TProduto::TextoMoeda(Currency valor)
{
    QString t = valor.format(4, false);
    // Zeros are cut only when there is a decimal part; without this test a text such as "100"
    // would shrink to "1".
    if (t.contains(QLatin1Char(','))) {
        while (t.endsWith(QLatin1Char('0')))
            t.chop(1);
        if (t.endsWith(QLatin1Char(',')))
            t.chop(1);
    }
    // A value shown as "-0,0000" is cut down to "-0"; writing it as "0" keeps the audit from
    // telling two zeros apart.
    return t == QLatin1String("-0") ? QStringLiteral("0") : t;
}

// ---------------------------------------------------------------- record

bool TProduto::Carrega()
{
    // Declared outside the try blocks because two queries follow and only the first, on PRODUTOS,
    // decides the answer.
    bool achou = false;
    try {
        TFbQuery &q = BancoAtual().Consulta(QStringLiteral(
            "SELECT ID_GRUPO, ID_FORNECEDOR, CPROD, CBARRA, CBARRATRIB, CEAN, CEANTRIB, XPROD, NCM, INFADPROD, CEST, "
            "UCOM, UTRIB, QTRIB, CUSTO, LUCRO, VENDA, ESTOQUE, MINIMO, BALANCA, ORIGEM, VALOR_PROMO, CATALOG, "
            "CATALOG_INI, CATALOG_FIM FROM PRODUTOS WHERE ID = :ID"),
            {{QStringLiteral("ID"), m_ID}});
        // Must be read before the second query replaces this row. The fields below are assigned
        // whether or not a row came, so the caller has to check the result before using them.
        achou = !q.eof();
        auto s = [&](const char *c) { return q.campo(QString::fromLatin1(c)).asString(); };
        auto m = [&](const char *c) { return q.campo(QString::fromLatin1(c)).asCurrency(); };
        m_ID_GRUPO = q.campo(QStringLiteral("ID_GRUPO")).asInteger();
        m_ID_FORNECEDOR = q.campo(QStringLiteral("ID_FORNECEDOR")).asInteger();
        m_CPROD = s("CPROD"); m_CBARRA = s("CBARRA"); m_CBARRATRIB = s("CBARRATRIB"); m_CEAN = s("CEAN");
        m_CEANTRIB = s("CEANTRIB"); m_XPROD = s("XPROD"); m_NCM = s("NCM"); m_INFADPROD = s("INFADPROD");
        m_CEST = s("CEST"); m_UCOM = s("UCOM"); m_UTRIB = s("UTRIB");
        m_QTRIB = m("QTRIB"); m_CUSTO = m("CUSTO"); m_LUCRO = m("LUCRO"); m_VENDA = m("VENDA");
        m_ESTOQUE = m("ESTOQUE"); m_MINIMO = m("MINIMO");
        m_BALANCA = q.campo(QStringLiteral("BALANCA")).asBoolean();
        m_ORIGEM = q.campo(QStringLiteral("ORIGEM")).asInteger();
        m_VALOR_PROMO = m("VALOR_PROMO");
        // The columns are spelled CATALOG, CATALOG_INI and CATALOG_FIM, while the members carry a
        // final O in the first word.
        m_CATALOGO = q.campo(QStringLiteral("CATALOG")).asBoolean();
        m_CATALOGO_INI = dataOuZero(q.campo(QStringLiteral("CATALOG_INI")));
        m_CATALOGO_FIM = dataOuZero(q.campo(QStringLiteral("CATALOG_FIM")));
    } catch (const std::exception &e) {
        FalhaOperacao(QStringLiteral("Erro ao carregar produto!"), e);
    }
    // A second try block gives this table its own error text. A product without a row here still
    // counts as found.
    try {
        TFbQuery &q = BancoAtual().Consulta(
            QStringLiteral("SELECT FABRICA, VALIDADE, LOTE FROM PRODUTOS_OUTROS WHERE ID_PRODUTO = :ID"),
            {{QStringLiteral("ID"), m_ID}});
        m_FABRICA = dataOuZero(q.campo(QStringLiteral("FABRICA")));
        m_VALIDADE = dataOuZero(q.campo(QStringLiteral("VALIDADE")));
        m_LOTE = q.campo(QStringLiteral("LOTE")).asString();
    } catch (const std::exception &e) {
        FalhaOperacao(QStringLiteral("Erro ao burcar produtos outros!"), e);
    }
    return achou;
}

void TProduto::Salva()
{
    // Checked before anything is read or written, so a wrong action leaves the database untouched.
    if (m_Acao != acNovo && m_Acao != acEditar)
        throw ErroBanco(QStringLiteral("Erro ao salvar produto!\rAção inválida."));
    const bool edita = m_Acao == acEditar;
    // Labels the audit rows, which are written only when editing; there m_ID is already the
    // product's id.
    const QString ident = QStringLiteral("Produto ID: ") + QString::number(m_ID) + QStringLiteral(", Código: ") + m_CPROD
                          + QStringLiteral(", Descrição: ") + m_XPROD;
    // Key of the pair, shared by the old-value reads of PRODUTOS_TRIB and PRODUTOS_COMB.
    const TParametros par = {{QStringLiteral("NCM"), m_NCM}, {QStringLiteral("CEST"), m_CEST}};

    // NCM and CEST are ordinary columns here and also the MATCHING key of the write, so they must
    // stay in this list and in the fuel list below.
    const std::vector<Campo> trib = {
        {"NCM", Forma::Texto, m_NCM}, {"CEST", Forma::Texto, m_CEST}, {"CBENEF", Forma::Texto, m_CBENEF},
        {"CFOP", Forma::Texto, m_CFOP}, {"ICMS_CST", Forma::Inteiro, m_ICMS_CST},
        {"ICMS_PORCENT", Forma::Moeda, m_ICMS_PORCENT}, {"IPI_CST", Forma::Inteiro, m_IPI_CST},
        {"IPI_PORCENT", Forma::Moeda, m_IPI_PORCENT}, {"PIS_CST", Forma::Inteiro, m_PIS_CST},
        {"PIS_PORCENT", Forma::Moeda, m_PIS_PORCENT}, {"COFINS_CST", Forma::Inteiro, m_COFINS_CST},
        {"COFINS_PORCENT", Forma::Moeda, m_COFINS_PORCENT}, {"ADREMICMSRET", Forma::Moeda, m_ADREMICMSRET},
        {"ICMS_PRED", Forma::Moeda, m_ICMS_PRED}, {"PIS_COFINS_PRED", Forma::Moeda, m_PIS_COFINS_PRED}};
    const std::vector<Campo> comb = {
        {"NCM", Forma::Texto, m_NCM}, {"CEST", Forma::Texto, m_CEST}, {"CPRODANP", Forma::Inteiro, m_CPRODANP},
        {"DESCANP", Forma::Texto, m_DESCANP}, {"PGLP", Forma::Moeda, m_PGLP}, {"PGNN", Forma::Moeda, m_PGNN},
        {"PGNI", Forma::Moeda, m_PGNI}, {"VPART", Forma::Moeda, m_VPART}, {"CODIF", Forma::Texto, m_CODIF},
        {"QTEMP", Forma::Moeda, m_QTEMP}, {"QBCPROD", Forma::Moeda, m_QBCPROD}, {"VALIQPROD", Forma::Moeda, m_VALIQPROD},
        {"VCIDE", Forma::Moeda, m_VCIDE}, {"UFCONS", Forma::Texto, m_UFCONS}};
    // ID is left out because the database supplies it on insert and the WHERE clause uses it on
    // update. The change and creation stamps and ATIVO are added in the SQL text.
    const std::vector<Campo> prod = {
        {"ID_GRUPO", Forma::Inteiro, m_ID_GRUPO}, {"ID_FORNECEDOR", Forma::Inteiro, m_ID_FORNECEDOR},
        {"CPROD", Forma::Texto, m_CPROD}, {"CBARRA", Forma::Texto, m_CBARRA}, {"CBARRATRIB", Forma::Texto, m_CBARRATRIB},
        {"CEAN", Forma::Texto, m_CEAN}, {"CEANTRIB", Forma::Texto, m_CEANTRIB}, {"XPROD", Forma::Texto, m_XPROD},
        {"INFADPROD", Forma::Texto, m_INFADPROD}, {"NCM", Forma::Texto, m_NCM}, {"CEST", Forma::Texto, m_CEST},
        {"UCOM", Forma::Texto, m_UCOM}, {"UTRIB", Forma::Texto, m_UTRIB}, {"QTRIB", Forma::Moeda, m_QTRIB},
        {"CUSTO", Forma::Moeda, m_CUSTO}, {"LUCRO", Forma::Moeda, m_LUCRO}, {"VENDA", Forma::Moeda, m_VENDA},
        {"ESTOQUE", Forma::Moeda, m_ESTOQUE}, {"MINIMO", Forma::Moeda, m_MINIMO}, {"BALANCA", Forma::Logico, m_BALANCA},
        {"ORIGEM", Forma::Inteiro, m_ORIGEM}, {"VALOR_PROMO", Forma::Moeda, m_VALOR_PROMO},
        {"CATALOG", Forma::Logico, m_CATALOGO}, {"CATALOG_INI", Forma::Data, m_CATALOGO_INI},
        {"CATALOG_FIM", Forma::Data, m_CATALOGO_FIM}};
    // LOTE must stay third: the audit step further down replaces its value by index 2.
    const std::vector<Campo> outros = {
        {"FABRICA", Forma::Data, m_FABRICA}, {"VALIDADE", Forma::Data, m_VALIDADE}, {"LOTE", Forma::Texto, m_LOTE}};

    // Tax rule, fuel data, product, other data and their audit rows: all or nothing.
    TGuardaTransacao guarda(BancoAtual().Transacao());
    // Reused for the four tables in turn, so each audit must come before the next table's old
    // values are read.
    QList<Valor> antigos;
    // Runs one step and raises its failure again under that step's own text. The exception leaves
    // Salva before commit is reached.
    auto passo = [](const QString &msg, auto &&f) {
        try {
            f();
        } catch (const std::exception &e) {
            FalhaOperacao(msg, e);
        }
    };

    // The old row has to be read before the write; afterwards the audit would compare the new
    // values with themselves.
    if (edita)
        passo(QStringLiteral("Erro pegar dados das tributações antigos!"), [&] {
            antigos = leAntigos(QStringLiteral("SELECT ") + lista(trib, QString())
                                    + QStringLiteral(" FROM PRODUTOS_TRIB WHERE NCM = :NCM AND CEST = :CEST"),
                                par, trib);
        });
    // One statement covers both actions: it updates the row of the pair or creates it. Since the
    // row belongs to the pair, saving one product changes the rule for the other products with the
    // same NCM and CEST, also when the product is new.
    passo(QStringLiteral("Erro ao salvar tributações do produto!"), [&] {
        BancoAtual().Comando(QStringLiteral("UPDATE OR INSERT INTO PRODUTOS_TRIB (") + lista(trib, QString())
                         + QStringLiteral(") VALUES (") + lista(trib, QStringLiteral(":"))
                         + QStringLiteral(") MATCHING (NCM, CEST)"),
                     parametros(trib));
    });
    if (edita)
        audita(ident, QStringLiteral("PRODUTOS_TRIB"), trib, antigos);

    // Same sequence as for the tax rule: read the old row, write, then audit, with the fuel data
    // again keyed by the pair.
    if (edita)
        passo(QStringLiteral("Erro pegar dados dos combustiveis antigos!"), [&] {
            antigos = leAntigos(QStringLiteral("SELECT ") + lista(comb, QString())
                                    + QStringLiteral(" FROM PRODUTOS_COMB WHERE NCM = :NCM AND CEST = :CEST"),
                                par, comb);
        });
    passo(QStringLiteral("Erro ao salvar combustivel do produto!"), [&] {
        BancoAtual().Comando(QStringLiteral("UPDATE OR INSERT INTO PRODUTOS_COMB (") + lista(comb, QString())
                         + QStringLiteral(") VALUES (") + lista(comb, QStringLiteral(":"))
                         + QStringLiteral(") MATCHING (NCM, CEST)"),
                     parametros(comb));
    });
    if (edita)
        audita(ident, QStringLiteral("PRODUTOS_COMB"), comb, antigos);

    // From here the key is the product's own ID, no longer the NCM/CEST pair.
    if (edita)
        passo(QStringLiteral("Erro pegar dados do produto antigos!"), [&] {
            antigos = leAntigos(QStringLiteral("SELECT ") + lista(prod, QString())
                                    + QStringLiteral(" FROM PRODUTOS WHERE ID = :ID"),
                                {{QStringLiteral("ID"), m_ID}}, prod);
        });
    passo(QStringLiteral("Erro ao salvar produto!"), [&] {
        TParametros p = parametros(prod);
        // Update and insert are separate statements because they stamp different columns: an edit
        // touches only the change date and time, an insert also sets the creation stamps and
        // ATIVO.
        if (edita) {
            QStringList sets;
            for (const Campo &c : prod)
                sets << QString::fromLatin1(c.coluna) + QStringLiteral(" = :") + QString::fromLatin1(c.coluna);
            // The WHERE clause needs ID, which the column list does not supply.
            p.append({QStringLiteral("ID"), m_ID});
            TFbQuery &q = BancoAtual().Comando(QStringLiteral("UPDATE PRODUTOS SET ") + sets.join(QStringLiteral(", "))
                                           + QStringLiteral(", DATA_ALTERACAO = CURRENT_DATE, "
                                                            "HORA_ALTERACAO = CURRENT_TIME WHERE ID = :ID"),
                                       p);
            // An UPDATE that matches no row is no SQL error, so the count is tested. The throw is
            // caught by passo and gets its text in front, and the tax and fuel writes already made
            // stay uncommitted.
            if (q.linhasAfetadas() != 1)
                throw ErroBanco(QStringLiteral("Produto ID ") + QString::number(m_ID) + QStringLiteral(" não existe."));
        } else {
            TFbQuery &q = BancoAtual().Comando(
                QStringLiteral("INSERT INTO PRODUTOS (") + lista(prod, QString())
                    + QStringLiteral(", DATA_CADASTRO, HORA_CADASTRO, DATA_ALTERACAO, HORA_ALTERACAO, ATIVO) VALUES (")
                    + lista(prod, QStringLiteral(":"))
                    + QStringLiteral(", CURRENT_DATE, CURRENT_TIME, CURRENT_DATE, CURRENT_TIME, TRUE) RETURNING ID"),
                p);
            // RETURNING hands back the generated id. It must be stored before the PRODUTOS_OUTROS
            // step, which uses it as ID_PRODUTO.
            m_ID = q.campo(QStringLiteral("ID")).asInteger();
        }
    });
    if (edita)
        audita(ident, QStringLiteral("PRODUTOS"), prod, antigos);

    if (edita)
        passo(QStringLiteral("Erro ao buscar dados produtos outros antigo!"), [&] {
            antigos = leAntigos(
                QStringLiteral("SELECT FABRICA, VALIDADE, LOTE FROM PRODUTOS_OUTROS WHERE ID_PRODUTO = :ID"),
                {{QStringLiteral("ID"), m_ID}}, outros);
        });
    // The row is matched by product, so a product has one set of these data; an edit creates the
    // row if it was absent.
    passo(QStringLiteral("Erro ao salvar produtos outros!"), [&] {
        BancoAtual().Comando(QStringLiteral("UPDATE OR INSERT INTO PRODUTOS_OUTROS (ID_PRODUTO, FABRICA, VALIDADE, LOTE) "
                                    "VALUES (:ID_PRODUTO, :FABRICA, :VALIDADE, :LOTE) MATCHING (ID_PRODUTO)"),
                     {{QStringLiteral("ID_PRODUTO"), m_ID},
                      {QStringLiteral("FABRICA"), m_FABRICA},
                      {QStringLiteral("VALIDADE"), m_VALIDADE},
                      {QStringLiteral("LOTE"), m_LOTE.trimmed()}});
    });
    if (edita) {
        // the stored batch is trimmed: compare with what is stored
        std::vector<Campo> novos = outros;
        // Without this, a batch typed as "A1 " would be audited as a change from "A1" although the
        // same text is stored.
        novos[2].valor = m_LOTE.trimmed();
        audita(ident, QStringLiteral("PRODUTOS_OUTROS"), novos, antigos);
    }
    // The label step comes after the commit, so a failure there cannot undo the saved product.
    guarda.commit();

    // Only a new product is queued, and the setting is read only in that case.
    if (!edita && TQVBase::TextoParaBool(BancoAtual().LeConfig(QStringLiteral("GERA_ETIQUETA_AUTO")))) {
        // One label per whole unit in stock. AdicionaEtiqueta refuses a quantity of 0 or less with
        // a warning, which is what a product saved without stock meets.
        m_QTD_REG = int(m_ESTOQUE.toInt64());
        // AdicionaEtiqueta puts the queue row's id into m_ID; the product id is kept aside and put
        // back so the caller finds it after Salva.
        const int idProduto = m_ID;
        AdicionaEtiqueta();
        m_ID = idProduto;
    }
}

void TProduto::GeraCodigo(const QString &codigo, bool balanca, QString &resultado)
{
    // A code already typed is kept: `resultado` is left as the caller passed it.
    if (!codigo.trimmed().isEmpty())
        return;
    // The highest ID is only a starting point for the search; the loop below decides which code is
    // free.
    TFbQuery &q = BancoAtual().Consulta(QStringLiteral("SELECT MAX(ID) M FROM PRODUTOS"));
    qint64 n = q.campo(QStringLiteral("M")).asInt64();
    // An empty table has no maximum and reads as 0, so numbering starts at 1.
    if (n == 0)
        n = 1;
    QString candidato;
    // Counts upwards until no product has the candidate as CPROD. Nothing is reserved: the code is
    // taken only once a product is saved with it.
    for (;;) {
        candidato = QString::number(n);
        // Scale codes are padded to four characters, 7 giving "0007", and longer ones stay as they
        // are. Other products avoid that length: 1234 becomes "01234", so the two kinds do not
        // collide.
        if (balanca)
            candidato = candidato.rightJustified(4, QLatin1Char('0'));
        else if (candidato.size() == 4)
            candidato.prepend(QLatin1Char('0'));
        TFbQuery &c = BancoAtual().Consulta(QStringLiteral("SELECT COUNT(ID) Q FROM PRODUTOS WHERE CPROD = :CPROD"),
                                    {{QStringLiteral("CPROD"), candidato}});
        // Advances before the test, so a taken candidate leads straight to the next number: after
        // "01234" comes "01235".
        ++n;
        if (c.campo(QStringLiteral("Q")).asInteger() == 0)
            break;
    }
    resultado = candidato;
}

bool TProduto::ValorJaExiste(const QString &tabela, const QString &coluna, TAcao acao, int id, const QString &valor)
{
    // The argument order differs from this method's own: value before id, action last.
    return BancoAtual().ValorJaExiste(tabela, coluna, valor, id, acao);
}

void TProduto::AtivaDesativa(int id, bool ativo)
{
    BancoAtual().AtivaDesativaRegistro(QStringLiteral("PRODUTOS"), id, ativo);
}

// ---------------------------------------------------------------- tax and fuel rules

bool TProduto::CarregaTributacao()
{
    // Searches by the NCM and CEST now in the object. The fields are overwritten even when the
    // pair has no rule, so the result tells whether they mean anything.
    try {
        TFbQuery &q = BancoAtual().Consulta(
            QStringLiteral("SELECT T.CBENEF, T.CFOP, T.ICMS_CST, T.ICMS_PORCENT, T.IPI_CST, T.IPI_PORCENT, T.PIS_CST, "
                           "T.PIS_PORCENT, T.COFINS_CST, T.COFINS_PORCENT, T.ADREMICMSRET, T.ICMS_PRED, "
                           "T.PIS_COFINS_PRED FROM PRODUTOS_TRIB T WHERE (T.NCM = :NCM AND T.CEST = :CEST)"),
            {{QStringLiteral("NCM"), m_NCM}, {QStringLiteral("CEST"), m_CEST}});
        auto m = [&](const char *c) { return q.campo(QString::fromLatin1(c)).asCurrency(); };
        auto i = [&](const char *c) { return q.campo(QString::fromLatin1(c)).asInteger(); };
        m_CBENEF = q.campo(QStringLiteral("CBENEF")).asString();
        m_CFOP = q.campo(QStringLiteral("CFOP")).asString();
        m_ICMS_CST = i("ICMS_CST"); m_ICMS_PORCENT = m("ICMS_PORCENT");
        m_IPI_CST = i("IPI_CST"); m_IPI_PORCENT = m("IPI_PORCENT");
        m_PIS_CST = i("PIS_CST"); m_PIS_PORCENT = m("PIS_PORCENT");
        m_COFINS_CST = i("COFINS_CST"); m_COFINS_PORCENT = m("COFINS_PORCENT");
        m_ADREMICMSRET = m("ADREMICMSRET"); m_ICMS_PRED = m("ICMS_PRED"); m_PIS_COFINS_PRED = m("PIS_COFINS_PRED");
        return !q.eof();
    } catch (const std::exception &e) {
        // FalhaOperacao raises the error, so no return value is needed on this path.
        FalhaOperacao(QStringLiteral("Erro carregar tributações!"), e);
    }
}

// Works like CarregaTributacao on the fuel table: same NCM/CEST key, and false when the pair has
// no row.
bool TProduto::CarregaCombustivel()
{
    try {
        TFbQuery &q = BancoAtual().Consulta(
            QStringLiteral("SELECT C.CPRODANP, C.DESCANP, C.PGLP, C.PGNN, C.PGNI, C.VPART, C.CODIF, C.QTEMP, "
                           "C.QBCPROD, C.VALIQPROD, C.VCIDE, C.UFCONS FROM PRODUTOS_COMB C "
                           "WHERE C.NCM = :NCM AND C.CEST = :CEST"),
            {{QStringLiteral("NCM"), m_NCM}, {QStringLiteral("CEST"), m_CEST}});
        auto m = [&](const char *c) { return q.campo(QString::fromLatin1(c)).asCurrency(); };
        m_CPRODANP = q.campo(QStringLiteral("CPRODANP")).asInteger();
        m_DESCANP = q.campo(QStringLiteral("DESCANP")).asString();
        m_PGLP = m("PGLP"); m_PGNN = m("PGNN"); m_PGNI = m("PGNI"); m_VPART = m("VPART");
        m_CODIF = q.campo(QStringLiteral("CODIF")).asString();
        m_QTEMP = m("QTEMP"); m_QBCPROD = m("QBCPROD"); m_VALIQPROD = m("VALIQPROD"); m_VCIDE = m("VCIDE");
        m_UFCONS = q.campo(QStringLiteral("UFCONS")).asString();
        return !q.eof();
    } catch (const std::exception &e) {
        FalhaOperacao(QStringLiteral("Erro carregar combustível!"), e);
    }
}

TItensCombo TProduto::ListaUFs() { return BancoAtual().ListaUFs(); }
TItensCombo TProduto::ListaMunicipios(const QString &uf) { return BancoAtual().ListaMunicipios(uf); }
TItensCombo TProduto::ListaCFOPs() { return BancoAtual().ListaCFOPs(); }

TItensCombo TProduto::ListaOrigens()
{
    const char *textos[] = {"0 - Nacional", "1 - Estrangeira", "2 - Estrangeira", "3 - Nacional - Entre 40% à 70%",
                            "4 - Nacional", "5 - Nacional - Menor que 40%", "6 - Estrangeira", "7 - Estrangeira",
                            "8 - Nacional - Maior que 70%"};
    TItensCombo r;
    // The position is the code stored in ORIGEM and equals the digit each text begins with, so
    // entries cannot be reordered. The bound must follow the length of the array.
    for (int i = 0; i < 9; ++i)
        r.append({QString::fromUtf8(textos[i]), i});
    return r;
}

// Codes are text so that "00" keeps its zeros, while the record holds ICMS_CST as an integer; "00"
// corresponds to 0 there.
QStringList TProduto::ListaCSTICMS()
{
    return QStringList{QStringLiteral("00"), QStringLiteral("10"), QStringLiteral("20"), QStringLiteral("30"),
                       QStringLiteral("40"), QStringLiteral("41"), QStringLiteral("50"), QStringLiteral("51"),
                       QStringLiteral("60"), QStringLiteral("61"), QStringLiteral("70"), QStringLiteral("90"),
                       QStringLiteral("101"), QStringLiteral("102"), QStringLiteral("103"), QStringLiteral("201"),
                       QStringLiteral("202"), QStringLiteral("203"), QStringLiteral("300"), QStringLiteral("400"),
                       QStringLiteral("500"), QStringLiteral("900")};
}

// The empty first item shifts the positions by one: "00" is at index 1.
QStringList TProduto::ListaCSTIPI()
{
    return QStringList{QString(), QStringLiteral("00"), QStringLiteral("01"), QStringLiteral("02"),
                       QStringLiteral("03"), QStringLiteral("04"), QStringLiteral("05"), QStringLiteral("49"),
                       QStringLiteral("50"), QStringLiteral("51"), QStringLiteral("52"), QStringLiteral("53"),
                       QStringLiteral("54"), QStringLiteral("55"), QStringLiteral("99")};
}

QStringList TProduto::ListaCSTPIS()
{
    QStringList r;
    // Adds both ends of the range, padded to two digits: 1 to 9 gives "01" to "09", and 49 to 56
    // gives eight codes.
    auto faixa = [&](int a, int b) {
        for (int i = a; i <= b; ++i)
            r << QString::number(i).rightJustified(2, QLatin1Char('0'));
    };
    faixa(1, 9);
    faixa(49, 56);
    faixa(60, 67);
    faixa(70, 75);
    faixa(98, 99);
    return r;
}

// Shares the PIS list, so a code added there also appears here.
QStringList TProduto::ListaCSTCOFINS() { return ListaCSTPIS(); }

QStringList TProduto::ListaCBENEF()
{
    // The empty item lets a screen choose no code. The rows follow without an ORDER BY, so their
    // order is up to the database.
    QStringList r{QString()};
    TFbQuery &q = BancoAtual().Consulta(QStringLiteral("SELECT COD FROM CBENEF"));
    for (q.primeiro(); !q.eof(); q.proximo())
        r << q.campo(QStringLiteral("COD")).asString();
    return r;
}

// Text and code of an item are the same number; the description is fetched separately through
// DescricaoANP.
TItensCombo TProduto::ListaANP()
{
    TItensCombo r{{QString(), 0}};
    TFbQuery &q = BancoAtual().Consulta(QStringLiteral("SELECT COD, DESCR FROM ANP"));
    for (q.primeiro(); !q.eof(); q.proximo())
        r.append({QString::number(q.campo(QStringLiteral("COD")).asInteger()), q.campo(QStringLiteral("COD")).asInteger()});
    return r;
}

namespace {
// Both NCM look-ups below reduce the typed text here, so validation and description search for the
// same code.
QString codigoNCM(const QString &ncm)
{
    return Cadastros::digitos(ncm, 8);
}
} // namespace

bool TProduto::NCMValido(const QString &ncm)
{
    const QString cod = codigoNCM(ncm);
    // Text that yields no code is invalid without asking the database.
    if (cod.isEmpty())
        return false;
    TFbQuery &q = BancoAtual().Consulta(QStringLiteral("SELECT COUNT(COD) T FROM NCM WHERE COD = :COD"),
                                {{QStringLiteral("COD"), cod}});
    return q.campo(QStringLiteral("T")).asInteger() > 0;
}

void TProduto::DescricaoNCM(const QString &ncm, QString &descricao)
{
    TFbQuery &q = BancoAtual().Consulta(QStringLiteral("SELECT DESCR FROM NCM WHERE COD = :COD"),
                                {{QStringLiteral("COD"), codigoNCM(ncm)}});
    descricao = q.campo(QStringLiteral("DESCR")).asString();
}

// Only surrounding blanks are removed, so the code must otherwise be written as it is in CEST_ST.
void TProduto::DescricaoCEST(const QString &cest, QString &descricao)
{
    try {
        TFbQuery &q = BancoAtual().Consulta(QStringLiteral("SELECT DESCR FROM CEST_ST WHERE COD = :COD"),
                                    {{QStringLiteral("COD"), cest.trimmed()}});
        descricao = q.campo(QStringLiteral("DESCR")).asString();
    } catch (const std::exception &e) {
        FalhaOperacao(QStringLiteral("Erro ao buscar descrição do CEST!"), e);
    }
}

void TProduto::DescricaoANP(int codigo, QString &descricao)
{
    try {
        TFbQuery &q = BancoAtual().Consulta(QStringLiteral("SELECT DESCR FROM ANP WHERE COD = :COD"),
                                    {{QStringLiteral("COD"), codigo}});
        descricao = q.campo(QStringLiteral("DESCR")).asString();
    } catch (const std::exception &e) {
        FalhaOperacao(QStringLiteral("Erro ao buscar descrição do ANP!"), e);
    }
}

// Takes the code as a number, while the record keeps CFOP as text; a caller coming from the record
// has to convert it.
void TProduto::DescricaoCFOP(int codigo, QString &descricao)
{
    TFbQuery &q = BancoAtual().Consulta(QStringLiteral("SELECT DESCR FROM CFOP WHERE COD = :COD"),
                                {{QStringLiteral("COD"), codigo}});
    descricao = q.campo(QStringLiteral("DESCR")).asString();
}


void TProduto::BuscaNCM(TMemDataset &dados)
{
    // Copia receives its error text with the closing "\r", unlike FalhaOperacao, which is given
    // the bare text.
    BancoAtual().Copia(dados, QStringLiteral("SELECT COD, DESCR FROM NCM"), {}, QStringLiteral("Erro ao listar NCMs!\r"));
}

// The second half leaves out codes used by a product, so UNION ALL brings no code into both
// halves. A code used with two NCMs gives two rows. The LEFT JOIN keeps pairs whose code is absent
// from CEST_ST, with an empty description, and MAX is there because DESCR is not grouped. Both NCM
// columns are cast to the same type, since the second holds a list of NCMs.
void TProduto::BuscaCEST(TMemDataset &dados)
{
    // The pairs the products use, then every code of the CEST table no product
    // uses yet, with the NCMs it covers: a fresh installation has codes to choose
    // from. Each with the table's description.
    BancoAtual().Copia(dados, QStringLiteral("SELECT CAST(P.NCM AS VARCHAR(200)) NCM, P.CEST, MAX(C.DESCR) DESCR "
                                             "FROM PRODUTOS P LEFT JOIN CEST_ST C ON C.COD = P.CEST "
                                             "WHERE P.CEST > '' GROUP BY 1, 2 "
                                             "UNION ALL SELECT CAST(C.NCMS AS VARCHAR(200)), C.COD, C.DESCR FROM CEST_ST C "
                                             "WHERE NOT EXISTS (SELECT 1 FROM PRODUTOS P WHERE P.CEST = C.COD)"),
                       {}, QStringLiteral("Erro ao listar CESTs!\r"));
}

void TProduto::BuscaCBENEF(TMemDataset &dados)
{
    BancoAtual().Copia(dados, QStringLiteral("SELECT C.COD, C.CSTS FROM CBENEF C"), {}, QStringLiteral("Erro ao listar CBENEFs!\r"));
}

// COD is cast to text for this list, whereas ListaANP and DescricaoANP handle it as an integer.
void TProduto::BuscaANP(TMemDataset &dados)
{
    BancoAtual().Copia(dados, QStringLiteral("SELECT CAST(COD AS VARCHAR(9)) COD, DESCR FROM ANP"), {}, QStringLiteral("Erro ao listar ANPs!\r"));
}
