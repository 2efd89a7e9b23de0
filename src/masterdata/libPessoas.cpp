/*
 * Holds the fields, rules and SQL that clients and suppliers share; m_tabela supplies the table
 * name, the alias and the flag for rules that differ. Values enter through the setters, from a
 * screen or from carregaComuns, and leave through parametrosComuns. A subclass adds its own
 * columns and calls salvaRegistro, which checks the documents, writes the row and audits an edit
 * in one transaction. The action, and for an edit the ID, must be set before that. The searches
 * read the table directly and leave the object's fields unchanged.
 */
#include "masterdata/libPessoas.h"

#include "database/NomesCampos.h"

#include "database/QVDB.h"
#include "masterdata/LimitesTexto.h"

using namespace Cadastros;

// A new object starts at 0, a value this setter refuses, so 0 means that no valid indicator has
// been given yet.
void TPessoa::setIndIEDest(int v)
{
    if (v == 1 || v == 2 || v == 9)
        m_IndIEDest = v;
}

void TPessoa::setCNPJ(const QString &v) { m_CNPJ = digitos(v, 14); }
void TPessoa::setCPF(const QString &v) { m_CPF = digitos(v, 11); }
void TPessoa::setIE(const QString &v) { m_IE = digitos(v, 14); }
void TPessoa::setRazao(const QString &v) { m_Razao = corta(v.trimmed(), 60); }
void TPessoa::setFantasia(const QString &v) { m_Fantasia = corta(v.trimmed(), 60); }
void TPessoa::setLogradouro(const QString &v) { m_Logradouro = corta(v.trimmed(), 60); }

void TPessoa::setNumero(const QString &v)
{
    m_Numero = corta(v.trimmed(), 60);
    // Tested after trimming, so a number made only of spaces also becomes "S/N".
    if (m_Numero.isEmpty())
        m_Numero = QStringLiteral("S/N");
}

void TPessoa::setBairro(const QString &v) { m_Bairro = m_tabela.cliente ? corta(v.trimmed(), 60) : v; }
void TPessoa::setComplemento(const QString &v) { m_Complemento = corta(v.trimmed(), 60); }
void TPessoa::setMunicipio(const QString &v) { m_Municipio = m_tabela.cliente ? corta(v.trimmed(), 60) : v; }

void TPessoa::setUF(const QString &v)
{
    // The length is taken without trimming: " SP" has three characters and leaves the previous UF
    // in place.
    if (v.size() == 2)
        m_UF = v;
}

void TPessoa::setFone1(const QString &v) { m_Fone1 = digitos(v, 14); }
void TPessoa::setFone2(const QString &v) { m_Fone2 = digitos(v, 14); }
void TPessoa::setEmail(const QString &v) { m_Email = corta(v.trimmed(), 60); }
void TPessoa::setObs(const QString &v) { m_Obs = m_tabela.cliente ? corta(v.trimmed(), 1024) : v.trimmed(); }

// OBS is left to the callers. Because the setters normalise, the object can differ from the row:
// an empty NUMERO loads as "S/N", and the next edit stores that.
void TPessoa::carregaComuns(const TDataSet &q)
{
    auto s = [&](const char *c) { return q.campo(QString::fromLatin1(c)).asString(); };
    auto i = [&](const char *c) { return q.campo(QString::fromLatin1(c)).asInteger(); };
    setIndIEDest(i("INDIEDEST"));
    setCNPJ(s("CNPJ"));
    setCPF(s("CPF"));
    setIE(s("IE"));
    setRazao(s("RAZAO"));
    setFantasia(s("FANTASIA"));
    setLogradouro(s("LOGRADOURO"));
    setNumero(s("NUMERO"));
    setBairro(s("BAIRRO"));
    setComplemento(s("COMPLEMENTO"));
    setCodMunic(i("COD_MUNIC"));
    setMunicipio(s("MUNICIPIO"));
    setUF(s("UF"));
    setCEP(i("CEP"));
    setFone1(s("TEL1"));
    setFone2(s("TEL2"));
    setEmail(s("EMAIL"));
}

TParametros TPessoa::parametrosComuns() const
{
    // Each name serves as both the column and its placeholder in salvaRegistro, so it must match
    // the table exactly.
    return {{QStringLiteral("INDIEDEST"), m_IndIEDest}, {QStringLiteral("CNPJ"), m_CNPJ},
            {QStringLiteral("CPF"), m_CPF},             {QStringLiteral("IE"), m_IE},
            {QStringLiteral("RAZAO"), m_Razao},         {QStringLiteral("FANTASIA"), m_Fantasia},
            {QStringLiteral("LOGRADOURO"), m_Logradouro}, {QStringLiteral("NUMERO"), m_Numero},
            {QStringLiteral("BAIRRO"), m_Bairro},       {QStringLiteral("COMPLEMENTO"), m_Complemento},
            {QStringLiteral("COD_MUNIC"), m_CodMunic},  {QStringLiteral("MUNICIPIO"), m_Municipio},
            {QStringLiteral("UF"), m_UF},               {QStringLiteral("CEP"), m_CEP},
            {QStringLiteral("TEL1"), m_Fone1},          {QStringLiteral("TEL2"), m_Fone2},
            {QStringLiteral("EMAIL"), m_Email}};
}

void TPessoa::recusaDocumentosEmUso() const
{
    // The same test as the table's unique key on (CNPJ, CPF, IE), made first: an
    // insert the key refuses would still use up a number of the ID sequence, and
    // the next record would skip it. The key compares empty parts as equal, and
    // only a key with nothing in it never clashes.
    const std::pair<QString, QString> documentos[] = {
        {QStringLiteral("CNPJ"), m_CNPJ}, {QStringLiteral("CPF"), m_CPF}, {QStringLiteral("IE"), m_IE}};
    // Only the filled documents are collected. An empty list skips the check; otherwise the list
    // feeds the operator's message.
    QList<std::pair<QString, QString>> campos;
    for (const auto &[coluna, valor] : documentos)
        if (!valor.isEmpty())
            campos.append({NomesCampos::Nome(tabela(), coluna), valor});
    if (campos.isEmpty())
        return;
    // NULLIF turns an empty part into NULL, and IS NOT DISTINCT FROM treats two NULLs as equal. A
    // record with only a CNPJ thus clashes with a row having that CNPJ and neither CPF nor IE, but
    // not with one that also has an IE. A new record passes 0 as ID, so an id left in the object
    // cannot hide a clash.
    TFbQuery &q = BancoAtual().Consulta(
        QStringLiteral("SELECT FIRST 1 ID FROM %1 WHERE CNPJ IS NOT DISTINCT FROM NULLIF(:CNPJ,'') "
                       "AND CPF IS NOT DISTINCT FROM NULLIF(:CPF,'') AND IE IS NOT DISTINCT FROM NULLIF(:IE,'') "
                       "AND ID <> :ID")
            .arg(tabela()),
        {{QStringLiteral("CNPJ"), m_CNPJ}, {QStringLiteral("CPF"), m_CPF}, {QStringLiteral("IE"), m_IE},
         {QStringLiteral("ID"), m_Acao == acNovo ? 0 : m_ID}});
    if (q.eof())
        return;
    const int outro = q.campo(QStringLiteral("ID")).asInteger();
    // The id is read first; the query is then closed so that the exception does not leave it open.
    q.fecha();
    ErroBanco e(QStringLiteral("Documentos já cadastrados no registro %1 de %2.").arg(outro).arg(tabela()));
    e.setTextoOperador(ErroBanco::textoEmUso(campos));
    throw e;
}

void TPessoa::salvaRegistro(const TParametros &colunas, const QString &extraInsert, const QString &extraValores,
                            const QString &erro, const std::function<QString()> &identificacao,
                            const TextoAuditoria &texto)
{
    // RAZAO gives ":RAZAO" and CNPJ gives "NULLIF(:CNPJ,'')". Storing empty documents as NULL is
    // what the duplicate check and the IS NULL tests in IDPorDocumento rely on.
    const auto valorDe = [](const QString &c) {
        const bool documento = c == QLatin1String("CNPJ") || c == QLatin1String("CPF") || c == QLatin1String("IE");
        return documento ? QStringLiteral("NULLIF(:%1,'')").arg(c) : QLatin1Char(':') + c;
    };
    QStringList nomes, valores, sets, velhos;
    for (const auto &[c, v] : colunas) {
        nomes << c;
        valores << valorDe(c);
        sets << c + QStringLiteral(" = ") + valorDe(c);
        // OLD.column in the UPDATE's RETURNING yields the value before the change, so the audit
        // needs no separate SELECT.
        velhos << QStringLiteral("OLD.") + c;
    }
    // the row and the audit rows of an edit: all or nothing
    TGuardaTransacao guarda(BancoAtual().Transacao());
    QList<Valor> antigos;
    try {
        // Inside the try, so a clash is reported through FalhaOperacao like any other failed save.
        recusaDocumentosEmUso();
        if (m_Acao == acNovo) {
            // The extras bring their own leading comma and must agree in number. For a client the
            // statement ends its lists with "ATIVO, DATA_CADASTRO" and "TRUE, CURRENT_DATE".
            TFbQuery &q = BancoAtual().Comando(QStringLiteral("INSERT INTO %1 (%2, ATIVO%3) VALUES (%4, TRUE%5) RETURNING ID")
                                           .arg(tabela(), nomes.join(QStringLiteral(", ")), extraInsert,
                                                valores.join(QStringLiteral(", ")), extraValores),
                                       colunas);
            m_ID = q.campo(QStringLiteral("ID")).asInteger();
        } else if (m_Acao == acEditar) {
            TParametros p = colunas;
            p.append({QStringLiteral("ID"), m_ID});
            TFbQuery &q = BancoAtual().Comando(QStringLiteral("UPDATE %1 SET %2 WHERE ID = :ID RETURNING %3")
                                           .arg(tabela(), sets.join(QStringLiteral(", ")), velhos.join(QStringLiteral(", "))),
                                       p);
            // An UPDATE that matches no row is not an SQL error, so the count is what reveals a
            // missing record.
            if (q.linhasAfetadas() == 0)
                throw ErroBanco(QStringLiteral("Registro ") + QString::number(m_ID) + QStringLiteral(" não existe."));
            // Kept in the order of colunas, because the audit loop pairs old and new values by
            // index.
            for (const auto &[c, v] : colunas)
                antigos.append(q.campo(c));
        } else {
            throw ErroBanco(QStringLiteral("Ação inválida."));
        }
    } catch (const std::exception &e) {
        FalhaOperacao(erro, e);
    }
    if (m_Acao == acEditar) {
        // Called after the UPDATE and before the commit, so a callback that queries the row sees
        // the new values.
        const QString ident = identificacao();
        for (int i = 0; i < colunas.size(); ++i) {
            const QString &c = colunas.at(i).first;
            // Called for every column, with no comparison here; both texts are handed over.
            BancoAtual().RegistraAlteracao(ident, tabela(), c, texto(c, antigos.at(i)), texto(c, colunas.at(i).second));
        }
    }
    // Reached only when the row and its audit rows were all written; an exception earlier skips
    // it.
    guarda.commit();
}

bool TPessoa::AtivaDesativa(int id, bool ativo)
{
    BancoAtual().AtivaDesativaRegistro(tabela(), id, ativo);
    return true;
}

bool TPessoa::ValorJaExiste(const QString &coluna, const QString &valor, int id, TAcao acao)
{
    return BancoAtual().ValorJaExiste(tabela(), coluna, valor, id, acao);
}

int TPessoa::Busca(TMemDataset &dados, const QString &busca, bool ativo)
{
    const QString a = QString::fromLatin1(m_tabela.alias);
    QString d;
    // Digits are picked out of mixed text: "Loja 24" searches the names for the whole text and
    // also tries 24 as an ID, document or phone.
    for (QChar c : busca)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            d += c;
    // The parenthesis opened before the name conditions stays open while the digit conditions are
    // appended. For DOC, a NULL CNPJ fails the length test and the CPF is shown.
    QString sql = QStringLiteral("SELECT %1.ID, CASE WHEN CHAR_LENGTH(%1.CNPJ) > 0 THEN %1.CNPJ ELSE %1.CPF END AS DOC, "
                                 "%1.RAZAO, %1.FANTASIA FROM %2 %1 WHERE (%1.RAZAO CONTAINING :NOME OR "
                                 "%1.FANTASIA CONTAINING :NOME")
                      .arg(a, tabela());
    TParametros p{{QStringLiteral("NOME"), busca}};
    const int n = int(d.size());
    // a number beyond the integer range cannot be an ID: that condition is left out
    bool cabe = false;
    const qlonglong id = d.toLongLong(&cabe);
    // 2147483647 has ten digits, so length alone is not enough: 3000000000 also has ten but is
    // left out. With no digits, n is 0 and only the names are searched.
    if (n >= 1 && n <= 10 && cabe && id <= 2147483647LL) {
        sql += QStringLiteral(" OR %1.ID = :ID").arg(a);
        p.append({QStringLiteral("ID"), int(id)});
    }
    // A CPF has 11 digits, so a longer text cannot be its beginning. Twelve digits, for instance,
    // are tried only against CNPJ and phones.
    if (n >= 1 && n <= 11) {
        sql += QStringLiteral(" OR %1.CPF STARTING :CPF").arg(a);
        p.append({QStringLiteral("CPF"), d});
    }
    if (n >= 1 && n <= 14) {
        sql += QStringLiteral(" OR %1.CNPJ STARTING :CNPJ OR %1.TEL1 CONTAINING :TEL OR %1.TEL2 CONTAINING :TEL").arg(a);
        p.append({QStringLiteral("CNPJ"), d});
        p.append({QStringLiteral("TEL"), d});
    }
    // Closing the parenthesis here makes ATIVO apply to every alternative; without it, AND would
    // bind only to the last OR term.
    sql += QStringLiteral(") AND %1.ATIVO = :ATIVO ORDER BY %1.RAZAO").arg(a);
    p.append({QStringLiteral("ATIVO"), ativo});
    return BancoAtual().Copia(dados, sql, p, m_tabela.cliente ? QStringLiteral("Erro ao listar Clientes!\r")
                                                               : QStringLiteral("Erro ao listar Fornecedores!\r"));
}

void TPessoa::UFPorCEP(int cep, QString &uf)
{
    try {
        TFbQuery &q = BancoAtual().Consulta(QStringLiteral("SELECT FIRST 1 UF FROM %1 WHERE CEP = :CEP ORDER BY ID DESC").arg(tabela()),
                                    {{QStringLiteral("CEP"), cep}});
        // Assigned even when no row matches, so the caller's earlier value does not survive.
        uf = q.campo(QStringLiteral("UF")).asString();
    } catch (const std::exception &e) {
        FalhaOperacao(QStringLiteral("Erro ao buscar UF por CEP!"), e);
    }
}

void TPessoa::MunicipioPorCEP(int cep, QString &municipio)
{
    try {
        // Same filter and order as UFPorCEP, so on an unchanged table both answers come from the
        // same row.
        TFbQuery &q = BancoAtual().Consulta(
            QStringLiteral("SELECT FIRST 1 MUNICIPIO FROM %1 WHERE CEP = :CEP ORDER BY ID DESC").arg(tabela()),
            {{QStringLiteral("CEP"), cep}});
        municipio = q.campo(QStringLiteral("MUNICIPIO")).asString();
    } catch (const std::exception &e) {
        FalhaOperacao(QStringLiteral("Erro ao buscar MUNICIPIO por CEP!"), e);
    }
}

int TPessoa::IDPorDocumento(const QString &documento, const QString &ie)
{
    // Stripped here without digitos, which cuts to a length: a 15-digit text cut to 14 would pass
    // for a CNPJ.
    QString doc;
    for (QChar c : documento)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            doc += c;
    const QString inscricao = digitos(ie, 14);
    QString sql;
    TParametros p;
    if (doc.size() == 14 || doc.size() == 11) {
        // the exact document; a matching IE wins over a row without IE, and a
        // different IE is another registration
        const QString coluna = doc.size() == 14 ? QStringLiteral("CNPJ") : QStringLiteral("CPF");
        p.append({QStringLiteral("DOC"), doc});
        if (inscricao.isEmpty()) {
            // With no IE given, a row without one comes first, then the lowest ID.
            sql = QStringLiteral("SELECT FIRST 1 ID FROM %1 WHERE %2 = :DOC ORDER BY CASE WHEN IE IS NULL THEN 0 ELSE 1 END, ID")
                      .arg(tabela(), coluna);
        } else {
            // Suppose ID 5 has the CNPJ without an IE and ID 9 has it with IE 123. Asking for 123
            // returns 9, while asking for 456 returns 5; if only ID 9 existed, 456 would return 0.
            sql = QStringLiteral("SELECT FIRST 1 ID FROM %1 WHERE %2 = :DOC AND (IE = :IE OR IE IS NULL) "
                                 "ORDER BY CASE WHEN IE = :IE THEN 0 ELSE 1 END, ID")
                      .arg(tabela(), coluna);
            p.append({QStringLiteral("IE"), inscricao});
        }
    } else if (doc.isEmpty() && !inscricao.isEmpty()) {
        // Rows that hold a CNPJ or CPF are excluded, so an IE alone cannot select a record
        // identified by a document.
        sql = QStringLiteral("SELECT FIRST 1 ID FROM %1 WHERE IE = :IE AND CNPJ IS NULL AND CPF IS NULL ORDER BY ID")
                  .arg(tabela());
        p.append({QStringLiteral("IE"), inscricao});
    } else {
        // A document of another length, such as 8 digits, also ends here, even when an IE came
        // with it.
        return 0; // no document of a valid length and no IE: nothing to match
    }
    try {
        return BancoAtual().Consulta(sql, p).campo(QStringLiteral("ID")).asInteger();
    } catch (const std::exception &e) {
        FalhaOperacao(QStringLiteral("Erro ao buscar ID!"), e);
    }
}
