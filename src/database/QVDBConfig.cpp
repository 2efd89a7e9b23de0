// CONFIG store, change log, soft deletion and the unique-value test.
#include "database/QVDB.h"

#include "platform/sql/ErroBanco.h"

namespace {

const QChar CR(u'\r');

int caracteres(const QString &texto)
{
    // Counts code points, so a character stored as a surrogate pair counts once, where size()
    // would count two.
    return int(texto.toUcs4().size());
}

} // namespace

QString TDataModulo::CortaBytes(const QString &texto, int bytes)
{
    // The text is walked one character at a time, and i stops before the first that no longer
    // fits. With "ação" and bytes = 4, a takes 1, ç brings it to 3 and ã would make 5, so the
    // result is "aç". A limit of 0 or less gives an empty text.
    int usados = 0;
    int i = 0;
    const int n = int(texto.size());
    while (i < n) {
        const char32_t cp = texto.at(i).isHighSurrogate() && i + 1 < n && texto.at(i + 1).isLowSurrogate()
                                ? QChar::surrogateToUcs4(texto.at(i), texto.at(i + 1))
                                : char32_t(texto.at(i).unicode());
        const int tam = cp < 0x80 ? 1 : cp < 0x800 ? 2 : cp < 0x10000 ? 3 : 4;
        if (usados + tam > bytes)
            break;
        usados += tam;
        i += cp >= 0x10000 ? 2 : 1;
    }
    return texto.left(i);
}

void TDataModulo::LeConfig(const QString &campo, QString &valor)
{
    prepara(m_query, QStringLiteral("SELECT VALOR FROM CONFIG WHERE CAMPO = :CAMPO"),
            {{QStringLiteral("CAMPO"), campo.toUpper()}});
    m_query.abre();
    // A missing key and a stored empty value both come back as an empty text; ExisteConfig tells
    // them apart.
    valor = m_query.eof() ? QString() : m_query.campo(QStringLiteral("VALOR")).asString();
}

QString TDataModulo::LeConfig(const QString &campo)
{
    QString v;
    LeConfig(campo, v);
    return v;
}

void TDataModulo::GravaConfig(const QString &campo, const QString &valor)
{
    const QString c = campo.trimmed();
    const QString v = valor.trimmed();
    // Blanks are trimmed before measuring, so they do not count toward the limit. Both checks come
    // before the guard, so a refused value leaves a transaction that is already open untouched.
    if (caracteres(c) > TamanhoConfig)
        throw ErroBanco(QStringLiteral("Os dados do campo para a configuração é maior que o permitido (128 caracteres)!"));
    if (caracteres(v) > TamanhoConfig)
        throw ErroBanco(QStringLiteral("O dados do valor para a configuração é maior que o permitido (128 caracteres)!"));
    // A database error reaches the caller with its own text (no wrapping).
    TGuardaTransacao guarda(m_transacao);
    prepara(m_query,
            QStringLiteral("UPDATE OR INSERT INTO CONFIG(CAMPO, VALOR) VALUES(:CAMPO, :VALOR) MATCHING(CAMPO)"),
            {{QStringLiteral("CAMPO"), c.toUpper()}, {QStringLiteral("VALOR"), v}});
    m_query.executa();
    guarda.commit();
}

void TDataModulo::ExcluiConfig(const QString &campo)
{
    ExecutaSQL(QStringLiteral("DELETE FROM CONFIG WHERE CAMPO = :CAMPO"), {{QStringLiteral("CAMPO"), campo.trimmed()}});
}

void TDataModulo::AcompanhaUFConsumidor(const QString &de, const QString &para)
{
    const QString novo = para.trimmed().toUpper();
    if (novo.isEmpty() || !ExisteTabela(QStringLiteral("CLIENTES")))
        return;
    QString antigo = de.trimmed().toUpper();
    if (antigo.isEmpty())
        antigo = QStringLiteral("PR"); // the state the schema seeds it with
    if (antigo == novo)
        return;
    // The condition on the old state protects a user's own choice. With de empty and para "sc",
    // antigo is PR and novo is SC: a consumer still in PR moves to SC, while one set to SP matches
    // no row and stays.
    ExecutaSQL(QStringLiteral("UPDATE CLIENTES SET UF = :PARA WHERE ID = 1 AND INDIEDEST = 9 AND UF = :DE"),
               {{QStringLiteral("PARA"), novo}, {QStringLiteral("DE"), antigo}});
}

bool TDataModulo::ExisteConfig(const QString &campo)
{
    try {
        prepara(m_query, QStringLiteral("SELECT COUNT(C.ID) T FROM CONFIG C WHERE CAMPO = :CAMPO"),
                {{QStringLiteral("CAMPO"), campo.toUpper().trimmed()}});
        m_query.abre();
        return m_query.campo(QStringLiteral("T")).asInteger() > 0;
    } catch (const ErroBanco &e) {
        // This rolls back the shared transaction, so the caller's uncommitted work goes as well;
        // the first error is still the one reported.
        rollbackSilencioso();
        throw ErroBanco(QStringLiteral("Erro ao verificar configuração!") + CR + e.mensagem(), e.codigo());
    }
}

void TDataModulo::RegistraAlteracao(const QString &identificacao, const QString &tabela, const QString &campo,
                                    const QString &valorAntigo, const QString &valorNovo)
{
    // Equal values return without a commit, so a caller that counts on this method to commit its
    // own change has to commit it itself in that case. The comparison is exact: a difference in
    // blanks alone is still logged.
    if (valorAntigo == valorNovo)
        return;
    // The row's commit is the commit point of the caller's change too; inside
    // the caller's guard it joins that guard instead.
    TGuardaTransacao guarda(m_transacao);
    try {
        // The limits are in bytes, so accented text keeps fewer characters: 1024 bytes hold 1024
        // plain letters but only 512 of ç. The cut precedes the trim, so leading blanks use up
        // part of the limit.
        prepara(m_query,
                QStringLiteral("INSERT INTO RELATORIO_ALTERACOES (ID_USUARIO, IDENTIFICACAO, TABELA, CAMPO, NCAIXA, "
                               "VAL_ANTIGO, VAL_NOVO, DATA, HORA) VALUES (:ID_USUARIO, :IDENTIFICACAO, :TABELA, "
                               ":CAMPO, :NCAIXA, :VAL_ANTIGO, :VAL_NOVO, CURRENT_DATE, CURRENT_TIME)"),
                {{QStringLiteral("ID_USUARIO"), m_contexto.idUsuario()},
                 {QStringLiteral("IDENTIFICACAO"), CortaBytes(identificacao, 256).trimmed()},
                 {QStringLiteral("TABELA"), CortaBytes(tabela, 30).trimmed()},
                 {QStringLiteral("CAMPO"), CortaBytes(campo, 30).trimmed()},
                 {QStringLiteral("NCAIXA"), m_contexto.nCaixa()},
                 {QStringLiteral("VAL_ANTIGO"), CortaBytes(valorAntigo, 1024).trimmed()},
                 {QStringLiteral("VAL_NOVO"), CortaBytes(valorNovo, 1024).trimmed()}});
        m_query.executa();
        guarda.commit();
    } catch (const ErroBanco &e) {
        // The guard undoes the caller's uncommitted change with the row.
        throw ErroBanco(QStringLiteral("Erro ao salvar relatorio de alteração com o valor ") + valorNovo
                            + QStringLiteral(" do campo ") + campo + QStringLiteral("!") + CR + e.mensagem(),
                        e.codigo());
    }
}

void TDataModulo::ListaAlteracoes(TMemDataset &dados, const QString &busca, const QDate &inicio, const QDate &fim)
{
    try {
        // The LEFT JOIN keeps entries whose user no longer exists, with a null NOME. CONTAINING
        // ignores case, and both dates of the range are included.
        prepara(m_query,
                QStringLiteral("SELECT RA.DATA, RA.HORA, RA.IDENTIFICACAO, RA.TABELA, RA.CAMPO, RA.VAL_ANTIGO, "
                               "RA.VAL_NOVO, U.NOME FROM RELATORIO_ALTERACOES RA LEFT JOIN USUARIOS U ON "
                               "RA.ID_USUARIO = U.ID WHERE RA.NCAIXA = :NCAIXA AND RA.DATA BETWEEN :INICIO AND :FIM "
                               "AND (RA.IDENTIFICACAO CONTAINING :BUSCA OR RA.VAL_ANTIGO CONTAINING :BUSCA OR "
                               "RA.VAL_NOVO CONTAINING :BUSCA) ORDER BY RA.ID DESC"),
                {{QStringLiteral("NCAIXA"), m_contexto.nCaixa()},
                 {QStringLiteral("INICIO"), inicio},
                 {QStringLiteral("FIM"), fim},
                 {QStringLiteral("BUSCA"), busca.trimmed()}});
        m_query.abre();
        dados.copiaDe(m_query);
    } catch (const ErroBanco &e) {
        rollbackSilencioso();
        throw ErroBanco(QStringLiteral("Erro ao carregar ralatório de alterações!") + CR + e.mensagem(), e.codigo());
    }
}

void TDataModulo::AtivaDesativaRegistro(const QString &tabela, int id, bool ativo)
{
    ValidaNome(tabela);
    // The flag and its change-log row are kept together or not at all.
    TGuardaTransacao guarda(m_transacao);
    prepara(m_query, QStringLiteral("UPDATE ") + tabela + QStringLiteral(" SET ATIVO = :ATIVO WHERE ID = :ID"),
            {{QStringLiteral("ID"), id}, {QStringLiteral("ATIVO"), ativo}});
    m_query.executa();
    const QString ativado = QStringLiteral("ATIVADO"), desativado = QStringLiteral("DESATIVADO");
    // The old value is derived, not read: with ativo true the log says DESATIVADO to ATIVADO even
    // if the record was already active. The two texts always differ, so RegistraAlteracao does not
    // take its early return, and its guard joins the one here.
    RegistraAlteracao(QStringLiteral("ATIVAÇÃO/DESATIVAÇÃO REGISTRO: ") + QString::number(id), tabela,
                      QStringLiteral("ATIVO"), ativo ? desativado : ativado, ativo ? ativado : desativado);
    guarda.commit();
}

void TDataModulo::ExcluiRegistro(const QString &tabela, int id, const QString &identificacao)
{
    ValidaNome(tabela);
    const QString ident = identificacao.isEmpty() ? QStringLiteral("REGISTRO EXCLUÍDO") : identificacao;
    // The row goes only together with its change-log row.
    TGuardaTransacao guarda(m_transacao);
    // Comando opens its own guard, which joins the one above, so the delete is not committed
    // before the log row is in.
    Comando(QStringLiteral("DELETE FROM ") + tabela + QStringLiteral(" WHERE ID = :ID"), {{QStringLiteral("ID"), id}});
    RegistraAlteracao(ident, tabela, QStringLiteral("ID"), QString::number(id), QStringLiteral("0"));
    guarda.commit();
}

bool TDataModulo::ValorJaExiste(const QString &tabela, const QString &campo, const QString &valor, int id, TAcao acao)
{
    // A blank value is never reported as a duplicate, so an optional field can stay empty in many
    // records.
    const QString v = valor.trimmed();
    if (v.isEmpty())
        return false;
    ValidaNome(tabela);
    ValidaNome(campo);
    const QString base = QStringLiteral("select count(id) Q from ") + tabela + QStringLiteral(" where ") + campo
                         + QStringLiteral(" = :valor");
    // A new or cloned record has no row of its own yet, so any match is a duplicate. When editing,
    // the record's own row is left out: record 5 may keep its value, and only another id with the
    // same value counts. Other actions run no query.
    if (acao == acNovo || acao == acClonar)
        prepara(m_query, base, {{QStringLiteral("valor"), v}});
    else if (acao == acEditar)
        prepara(m_query, base + QStringLiteral(" and id <> :id"), {{QStringLiteral("valor"), v}, {QStringLiteral("id"), id}});
    else
        return false;
    m_query.abre();
    return m_query.campo(QStringLiteral("Q")).asInteger() > 0;
}

QHash<QString, int> TDataModulo::TamanhosTexto(const QString &tabela)
{
    const QString nome = tabela.toUpper();
    // A cached entry is reused, so column lengths changed after the first read are not seen
    // through it. An empty result is stored too, which spares a second query for a table without
    // text columns.
    if (const auto i = m_tamanhosTexto.constFind(nome); i != m_tamanhosTexto.cend())
        return *i;
    QHash<QString, int> tamanhos;
    TFbQuery &q = Consulta(QStringLiteral("SELECT TRIM(RF.RDB$FIELD_NAME) CAMPO, F.RDB$CHARACTER_LENGTH TAMANHO "
                                          "FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
                                          "WHERE RF.RDB$RELATION_NAME = :TABELA AND F.RDB$CHARACTER_LENGTH IS NOT NULL"),
                           {{QStringLiteral("TABELA"), nome}});
    for (; !q.eof(); q.proximo())
        tamanhos.insert(q.campo(QStringLiteral("CAMPO")).asString().trimmed(), q.campo(QStringLiteral("TAMANHO")).asInteger());
    q.fecha();
    // Stored only once the loop has finished, so a failed read leaves no partial entry.
    m_tamanhosTexto.insert(nome, tamanhos);
    return tamanhos;
}

Currency TDataModulo::SomaCampo(TDataSet &dados, const QString &campo)
{
    Currency total;
    // The cursor ends past the last row; unlike ContaRegistros, this does not return to the first.
    for (dados.primeiro(); !dados.eof(); dados.proximo())
        total += dados.campo(campo).asCurrency();
    return total;
}
