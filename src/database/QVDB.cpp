/*
 * Sets up the database session, makes sure a local database exists, and runs the SQL. Writes go
 * through Comando, which puts them in a transaction guard; reads go mainly through abre, which
 * leaves the transaction alone. Both load their text with prepara and raise engine errors in one
 * common form through falhaComando. Since m_query is shared, each new statement replaces the
 * previous result, and a returned reference shows whatever ran last.
 */
#include "database/QVDB.h"

#include "database/NomesCampos.h"

#include "platform/core/Caminhos.h"
#include "platform/sql/ErroBanco.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <exception>

TDataModulo *DataModulo = nullptr;

TDataModulo &BancoAtual(TDataModulo *dm)
{
    TDataModulo *d = dm ? dm : DataModulo;
    if (!d)
        throw ErroBanco(QStringLiteral("Banco de dados não conectado!"));
    return *d;
}

namespace {

const QChar CR(u'\r');

} // namespace

TDataModulo::TDataModulo(ContextoBanco &contexto)
    : m_contexto(contexto)
{
    NomesCampos::Instala();
    QString senha;
    // A password failure is not fatal: after the warning the stored password is used and
    // construction goes on.
    try {
        senha = contexto.senhaBanco();
    } catch (const std::exception &) {
        m_contexto.aviso(QStringLiteral("Erro ao obter a senha do banco de dados!"));
        senha = contexto.senhaBancoArmazenada();
    }

    m_conexao.setTransacao(&m_transacao);
    m_conexao.setUsuario(contexto.usuarioBanco());
    m_conexao.setSenha(senha);
    m_conexao.setCharset(QStringLiteral("WIN1252"));
    m_conexao.setDialeto(3);
    m_conexao.setHost(contexto.ipServidorBanco());
    m_conexao.setPorta(contexto.portaBanco());
    m_query.setConexao(&m_conexao);
    m_queryAux.setConexao(&m_conexao);

    // The preset parameters are replaced as a whole. Read committed with record versions lets a
    // read see the last committed version of a row despite another transaction's pending change; a
    // write that meets a locked row waits up to 7 seconds, then fails.
    m_transacao.parametros().clear();
    m_transacao.parametros() << QStringLiteral("isc_tpb_read_committed") << QStringLiteral("isc_tpb_rec_version")
                             << QStringLiteral("isc_tpb_wait") << QStringLiteral("isc_tpb_lock_timeout=7");

    // Must come after setHost, because caminhoLocal asks whether the connection is embedded before
    // it resolves the path.
    setLocalBanco(contexto.localBanco());
    m_versaoFirebird = VerificaBanco();
}

TDataModulo::~TDataModulo()
{
    Desconecta();
}

QString TDataModulo::caminhoLocal(const QString &local) const
{
    // With a server the path belongs to the server's machine, so it is passed on unchanged.
    if (!m_conexao.embarcado())
        return local;
    return Caminhos::CaminhoArmazenado(local, m_contexto.pastaPrograma());
}

void TDataModulo::setLocalBanco(const QString &v)
{
    // The location is kept as given, not as resolved, so setHost can work it out again for another
    // host.
    m_localBanco = v;
    Desconecta();
    m_conexao.setBanco(caminhoLocal(v));
}

void TDataModulo::setHost(const QString &host)
{
    Desconecta();
    m_conexao.setHost(host);
    m_conexao.setBanco(caminhoLocal(m_localBanco));
}

void TDataModulo::Desconecta()
{
    try {
        m_conexao.desconecta();
    } catch (const ErroBanco &) {
        m_contexto.aviso(QStringLiteral("Erro de conexão!"));
    }
}

void TDataModulo::DesconectaMantendoArquivo()
{
    if (!m_conexao.conectado())
        return;
    try {
        m_conexao.desconectaMantendoArquivo();
    } catch (const ErroBanco &) {
        m_contexto.aviso(QStringLiteral("Erro de conexão!"));
    }
}

QString TDataModulo::ObtemVersaoFirebird()
{
    // Reading the version must not leave a transaction open: the commit below ends it, and an
    // error rolls it back.
    TGuardaTransacao guarda(m_transacao);
    const QString v = Consulta(QStringLiteral("SELECT RDB$GET_CONTEXT('SYSTEM','ENGINE_VERSION') AS VERSION FROM RDB$DATABASE"))
                          .campo(QStringLiteral("VERSION"))
                          .asString();
    m_query.fecha();
    guarda.commit();
    return v;
}

QString TDataModulo::VerificaBanco()
{
    const bool local = !ehModoRede(m_contexto.tipoConexao());
    // First start of the embedded mode: the file is simply not there yet. It is
    // created straight away, without first failing to reach it.
    if (local && m_conexao.embarcado() && !QFileInfo::exists(m_conexao.banco()) && !criaArquivoBanco())
        return QString();

    QString versao = leVersao(true);
    if (!local)
        return versao;
    // Serves a local mode that is not embedded, since the embedded case has created its file
    // above. An empty version with the file present means another fault, and then no file is
    // created.
    if (versao.isEmpty() && !QFileInfo::exists(m_conexao.banco())) {
        if (!criaArquivoBanco())
            return versao;
        // The label shows the engine that now holds the new file.
        versao = leVersao(false);
    }
    CriaTabelasBase();
    return versao;
}

QString TDataModulo::leVersao(bool avisa)
{
    try {
        return ObtemVersaoFirebird();
    } catch (const std::exception &) {
        if (avisa)
            m_contexto.aviso(QStringLiteral("Não foi possível acessar o banco de dados em \"%1\"").arg(m_localBanco));
        return QString();
    }
}

bool TDataModulo::criaArquivoBanco()
{
    try {
        m_conexao.criaBanco();
        return true;
    } catch (const ErroBanco &) {
        Desconecta();
        m_contexto.aviso(QStringLiteral("Não foi possível criar o bando de dados em %1!").arg(m_localBanco));
        // The constructor does not raise for this failure: the object is finished with an empty
        // version, and its owner learns of it through FalhouCriacao.
        m_falhouCriacao = true;
        m_contexto.encerraAplicacao();
        return false;
    }
}

void TDataModulo::rollbackSilencioso()
{
    try {
        m_transacao.rollback();
    } catch (const ErroBanco &) {
    }
}

void TDataModulo::prepara(TFbQuery &q, const QString &sql, const TParametros &params)
{
    // Closing first drops the earlier result. The text is set before the values, which are bound
    // by the names found in it.
    q.fecha();
    q.setSQL(sql);
    for (const auto &[nome, valor] : params)
        q.setParam(nome, valor);
}

void TDataModulo::falhaComando(const QString &sql, const ErroBanco &e, const std::source_location &onde,
                               const QString &prefixo)
{
    // The place is the routine that ran the statement, not this one.
    ErroBanco r(prefixo + QStringLiteral("Erro ao Executar comando SQL!") + CR + QStringLiteral("Comando: ") + sql
                    + CR + e.mensagem(),
                e.codigo(), QString::fromUtf8(onde.function_name()), sql, onde);
    // a value in use or a text too long: the operator reads which field, not the SQL
    if (const QString conflito = e.textoConflito(); !conflito.isEmpty())
        r.setTextoOperador(prefixo + conflito);
    throw r;
}

TFbQuery &TDataModulo::Comando(const QString &sql, const TParametros &params, const std::source_location &onde)
{
    return Comando(sql, params, QString(), onde);
}

TFbQuery &TDataModulo::Comando(const QString &sql, const TParametros &params, const QString &prefixo,
                               const std::source_location &onde)
{
    TGuardaTransacao guarda(m_transacao);
    try {
        prepara(m_query, sql, params);
        m_query.executa();
        guarda.commit();
    } catch (const ErroBanco &e) {
        // The guard undoes the work as it goes out of scope.
        falhaComando(sql, e, onde, prefixo);
    }
    return m_query;
}

TFbQuery &TDataModulo::Consulta(const QString &sql, const TParametros &params, const std::source_location &onde)
{
    return abre(sql, sql, params, onde);
}

TFbQuery &TDataModulo::Consulta(const QString &sql, const TParametros &params, const QString &prefixo,
                                const std::source_location &onde)
{
    return abre(sql, sql, params, onde, prefixo);
}

int TDataModulo::Copia(TMemDataset &destino, const QString &sql, const TParametros &params, const QString &prefixo,
                       const std::source_location &onde)
{
    destino.recebeDe(abre(sql, sql, params, onde, prefixo));
    destino.primeiro();
    return destino.quantidade();
}

// texto is what runs, sql is only what an error quotes; they differ when AbreSQL has upper-cased
// the text.
TFbQuery &TDataModulo::abre(const QString &texto, const QString &sql, const TParametros &params,
                            const std::source_location &onde, const QString &prefixo)
{
    try {
        prepara(m_query, texto, params);
        m_query.abre();
        m_query.primeiro();
    } catch (const ErroBanco &e) {
        falhaComando(sql, e, onde, prefixo);
    }
    return m_query;
}

bool TDataModulo::ExecutaSQL(const QString &sql, const std::source_location &onde)
{
    Comando(sql, {}, onde);
    return true;
}

bool TDataModulo::ExecutaSQL(const QString &sql, const TParametros &params, const std::source_location &onde)
{
    Comando(sql, params, onde);
    return true;
}

bool TDataModulo::AbreSQL(const QString &sql, const std::source_location &onde)
{
    return AbreSQL(sql, {}, onde);
}

// Quoted literals in the text are upper-cased as well: NOME = 'Ana' would search for 'ANA'. Bound
// values stay as given, so mixed-case data belongs in params.
bool TDataModulo::AbreSQL(const QString &sql, const TParametros &params, const std::source_location &onde)
{
    // The error quotes the text as the caller wrote it.
    abre(MaiusculasAscii(sql), sql, params, onde);
    return true;
}

QString TDataModulo::MaiusculasAscii(const QString &texto)
{
    QString out = texto;
    // Subtracting 32 turns a (97) into A (65). Accented letters are left alone, so "ação" becomes
    // "AçãO", unlike with toUpper.
    for (QChar &c : out)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 32);
    return out;
}

void TDataModulo::ValidaNome(const QString &nome)
{
    // SQL cannot bind a table or column name, so names that are joined into a statement are
    // checked here first. At most 63 characters pass: RDB$X is accepted, while 1ABC, A-B and an
    // empty text raise.
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_$]{0,62}$"));
    if (!re.match(nome).hasMatch())
        throw ErroBanco(QStringLiteral("Nome inválido para o banco de dados: \"%1\"").arg(nome));
}

// ---------------------------------------------------------------------------
// Catalogue

bool TDataModulo::ExisteTabela(const QString &tabela)
{
    // The catalogue holds unquoted names in upper case, and AbreSQL does not convert bound values,
    // hence the conversion here. COUNT gives a row even without a match, so no eof test is needed.
    AbreSQL(QStringLiteral("SELECT COUNT(*) QTD FROM RDB$RELATIONS WHERE RDB$FLAGS=1 AND RDB$RELATION_NAME=:NOME"),
            {{QStringLiteral("NOME"), MaiusculasAscii(tabela.trimmed())}});
    return m_query.campo(QStringLiteral("QTD")).asInteger() > 0;
}

bool TDataModulo::ExisteCampo(const QString &tabela, const QString &campo)
{
    AbreSQL(QStringLiteral("SELECT COUNT(*) T FROM RDB$RELATION_FIELDS R WHERE R.RDB$FIELD_NAME = :CAMPO "
                           "AND R.RDB$RELATION_NAME = :TABELA"),
            {{QStringLiteral("CAMPO"), MaiusculasAscii(campo.trimmed())},
             {QStringLiteral("TABELA"), MaiusculasAscii(tabela.trimmed())}});
    return m_query.campo(QStringLiteral("T")).asInteger() > 0;
}

bool TDataModulo::ExisteIndice(const QString &indice)
{
    AbreSQL(QStringLiteral("SELECT COUNT(*) T FROM RDB$INDICES WHERE RDB$INDEX_NAME = :NOME"),
            {{QStringLiteral("NOME"), MaiusculasAscii(indice.trimmed())}});
    return m_query.campo(QStringLiteral("T")).asInteger() > 0;
}

void TDataModulo::AjustaIdentidade(const QString &tabela)
{
    ValidaNome(tabela);
    AbreSQL(QStringLiteral("SELECT MAX(ID) M FROM ") + tabela);
    // The maximum is fetched before the call, because ReiniciaIdentidade loads its own statement
    // into m_query.
    ReiniciaIdentidade(tabela, m_query.campo(QStringLiteral("M")).asInteger());
}

void TDataModulo::ReiniciaIdentidade(const QString &tabela, int valor)
{
    // DDL takes no bound parameters, so name and number become part of the text; the name is
    // checked, and the number can only be digits with a sign.
    ValidaNome(tabela);
    ExecutaSQL(QStringLiteral("ALTER TABLE ") + tabela + QStringLiteral(" ALTER COLUMN ID RESTART WITH ")
               + QString::number(valor));
}

int TDataModulo::ContaRegistros(TDataSet &dados)
{
    int n = 0;
    for (dados.primeiro(); !dados.eof(); dados.proximo())
        ++n;
    dados.primeiro();
    return n;
}

void TDataModulo::ListaTabelas(QStringList &lista)
{
    // Views are listed too, since they share RDB$RELATIONS. Names are added to what lista already
    // holds, and trimmed because the catalogue pads them with blanks.
    AbreSQL(QStringLiteral("SELECT RDB$RELATION_NAME AS TABELA FROM RDB$RELATIONS WHERE RDB$SYSTEM_FLAG = 0 "
                           "ORDER BY RDB$RELATION_NAME"));
    for (; !m_query.eof(); m_query.proximo())
        lista << m_query.campo(QStringLiteral("TABELA")).asString().trimmed();
}

void TDataModulo::ListaCampos(const QString &tabela, QStringList &lista)
{
    // Runs without abre, so an engine error reaches the caller unwrapped. Without an ORDER BY the
    // column order is not guaranteed, and an unknown table adds nothing.
    prepara(m_query,
            QStringLiteral("SELECT RF.RDB$FIELD_NAME AS CAMPO FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F ON "
                           "RF.RDB$FIELD_SOURCE = F.RDB$FIELD_NAME WHERE RF.RDB$RELATION_NAME = :TABELA"),
            {{QStringLiteral("TABELA"), tabela.toUpper()}});
    m_query.abre();
    for (; !m_query.eof(); m_query.proximo())
        lista << m_query.campo(QStringLiteral("CAMPO")).asString().trimmed();
}
