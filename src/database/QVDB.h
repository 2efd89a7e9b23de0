#pragma once

#include "database/ContextoBanco.h"
#include "database/ContextoServicos.h"
#include "database/TipoConexao.h"
#include "platform/core/Currency.h"
#include "platform/sql/ErroBanco.h"
#include "platform/sql/FbConexao.h"
#include "platform/sql/FbQuery.h"
#include "platform/sql/GuardaTransacao.h"
#include "platform/sql/MemDataset.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <source_location>
#include <utility>

// Named values bound to a statement's ":NOME" parameters.
using TParametros = QList<std::pair<QString, Valor>>;

// The program's one door to the database: the connection, the one shared
// transaction and the two queries, the statement routines every data class uses,
// the CONFIG store, the change log and soft deletion, and the base tables.
//
// Rules for data classes (the queries are shared):
// - one statement: Comando(sql, {{"NOME", valor}, ...}) for a write, Consulta(...)
//   for a read; both raise ErroBanco carrying the calling routine and the SQL;
// - several statements that belong together: a TGuardaTransacao on Transacao()
//   around them and guarda.commit() at the end; Comando, ExecutaSQL and the
//   routines of this class join it (no commit of their own), and leaving the
//   scope without commit() rolls everything back;
// - rows still needed are copied (TMemDataset) before another routine runs, since
//   every routine here loads its own statement into Query();
// - values are bound as parameters, never written into the text; AbreSQL
//   upper-cases the letters a to z of its whole text.
// Errors are raised as ErroBanco. Warnings go up through ContextoBanco::aviso;
// this class shows nothing itself.
class TDataModulo
{
public:
    // Connects with the context's settings, checks the database, and in the local
    // modes creates a missing database file and the base tables.
    explicit TDataModulo(ContextoBanco &contexto);
    ~TDataModulo();
    TDataModulo(const TDataModulo &) = delete;
    TDataModulo &operator=(const TDataModulo &) = delete;

    TFbConexao &Conexao() { return m_conexao; }
    TFbTransacao &Transacao() { return m_transacao; }
    TFbQuery &Query() { return m_query; }
    TFbQuery &QueryAux() { return m_queryAux; }
    ContextoBanco &Contexto() const { return m_contexto; }

    QString VersaoFirebird() const { return m_versaoFirebird; }
    void setVersaoFirebird(const QString &v) { m_versaoFirebird = v; }
    QString LocalBanco() const { return m_localBanco; }
    // Disconnects (rolling back) and points the connection at the new location.
    void setLocalBanco(const QString &v);
    // Points the connection at another server (empty: the embedded engine); takes
    // effect at the next connection.
    void setHost(const QString &host);
    // True when creating the database file failed at construction.
    bool FalhouCriacao() const { return m_falhouCriacao; }

    // Rolls back and closes the connection; a failure is shown as "Erro de conexão!".
    void Desconecta();
    // What a closed form does: the same, but in the embedded mode the engine keeps
    // the database file open, so the next access reconnects at once. Desconecta()
    // and a new location let go of the file (a restart, a check of the file).
    void DesconectaMantendoArquivo();

    // The statement helpers of the data classes.
    // Comando: runs one statement on Query() with its parameters bound by name.
    // Inside a TGuardaTransacao it joins the guard; otherwise it commits at once.
    // Rows it returns (RETURNING) are on Query() afterwards. On failure the work
    // is rolled back (the guard's whole work when inside one) and ErroBanco is
    // raised with rotina() = the calling function, comando() = the SQL, and the
    // message "Erro ao Executar comando SQL!\rComando: <sql>\r<engine message>".
    TFbQuery &Comando(const QString &sql, const TParametros &params = {},
                      const std::source_location &onde = std::source_location::current());
    // Consulta: opens a query on Query(), cursor on the first row; the text is
    // sent as written; no commit and no rollback; errors as Comando.
    TFbQuery &Consulta(const QString &sql, const TParametros &params = {},
                       const std::source_location &onde = std::source_location::current());

    // The same with the operation's message in front of the error:
    // mensagem() = prefixo + "Erro ao Executar comando SQL!\r...", rotina() and
    // comando() as above (the prefix carries its own line break, if any).
    TFbQuery &Comando(const QString &sql, const TParametros &params, const QString &prefixo,
                      const std::source_location &onde = std::source_location::current());
    TFbQuery &Consulta(const QString &sql, const TParametros &params, const QString &prefixo,
                       const std::source_location &onde = std::source_location::current());
    // Copies the whole result of a query into `destino` (cursor on its first row)
    // and returns the number of rows; errors as Consulta with `prefixo`.
    int Copia(TMemDataset &destino, const QString &sql, const TParametros &params = {},
              const QString &prefixo = {}, const std::source_location &onde = std::source_location::current());

    // Runs one command as Comando does (commits unless a guard is open).
    bool ExecutaSQL(const QString &sql, const std::source_location &onde = std::source_location::current());
    bool ExecutaSQL(const QString &sql, const TParametros &params,
                    const std::source_location &onde = std::source_location::current());
    // Opens a query with its whole text upper-cased (a to z only) on the first row;
    // no commit; failures raise as Comando does, without a rollback.
    bool AbreSQL(const QString &sql, const std::source_location &onde = std::source_location::current());
    bool AbreSQL(const QString &sql, const TParametros &params,
                 const std::source_location &onde = std::source_location::current());

    // Catalogue.
    bool ExisteTabela(const QString &tabela);   // table or view
    bool ExisteCampo(const QString &tabela, const QString &campo);
    bool ExisteIndice(const QString &indice);
    void AjustaIdentidade(const QString &tabela);
    void ReiniciaIdentidade(const QString &tabela, int valor);
    static int ContaRegistros(TDataSet &dados);
    void ListaTabelas(QStringList &lista);
    void ListaCampos(const QString &tabela, QStringList &lista);

    // The base tables and their seed rows (every start in the local modes).
    void CriaTabelasBase();

    // Company-wide settings (table CONFIG).
    void LeConfig(const QString &campo, QString &valor);
    QString LeConfig(const QString &campo);
    void GravaConfig(const QString &campo, const QString &valor);
    // What CONFIG's key and value columns hold, in characters (one byte each in
    // the database's character set).
    static constexpr int TamanhoConfig = 128;
    void ExcluiConfig(const QString &campo);
    bool ExisteConfig(const QString &campo);

    // The walk-in consumer (client 1, seeded in the state "PR") follows the
    // company's state: moved from `de` (the company's former state, or the seed's
    // when the company had none) to `para`. One the user put in another state
    // stays where it is.
    void AcompanhaUFConsumidor(const QString &de, const QString &para);

    // Change log, soft deletion and helpers of the edit screens.
    void RegistraAlteracao(const QString &identificacao, const QString &tabela, const QString &campo,
                           const QString &valorAntigo, const QString &valorNovo);
    void ListaAlteracoes(TMemDataset &dados, const QString &busca, const QDate &inicio, const QDate &fim);
    void AtivaDesativaRegistro(const QString &tabela, int id, bool ativo);
    void ExcluiRegistro(const QString &tabela, int id, const QString &identificacao);
    bool ValorJaExiste(const QString &tabela, const QString &campo, const QString &valor, int id, TAcao acao);
    static Currency SomaCampo(TDataSet &dados, const QString &campo);
    // How many characters each text column of `tabela` stores (column name ->
    // length, in the database's own measure); read once per table.
    QHash<QString, int> TamanhosTexto(const QString &tabela);

    // The first characters of a text whose UTF-8 form fits in `bytes` bytes;
    // never cuts a character in two.
    static QString CortaBytes(const QString &texto, int bytes);
    // Upper-cases the ASCII letters a to z only.
    static QString MaiusculasAscii(const QString &texto);
    // Raises ErroBanco unless the text is a plain SQL name (letters, digits, '_', '$').
    static void ValidaNome(const QString &nome);

    // Folders, switches and progress of the loaders and the backup; none set:
    // the defaults of ContextoServicos (no progress, no folders).
    void setServicos(ContextoServicos *servicos) { m_servicos = servicos; }
    ContextoServicos &Servicos() const;

    // States and municipalities (created once, while their table is absent).
    void CriaUFs();
    void CriaMunicipios();
    void PreencheMunicipios();
    QStringList InsertsMunicipios;
    // Code lists for the edit screens, in display order: text and code.
    // (The application fills its combo boxes from them.)
    QList<std::pair<QString, int>> ListaUFs();
    // The municipalities of a state (abbreviation in any case, blanks ignored).
    QList<std::pair<QString, int>> ListaMunicipios(const QString &uf);
    QList<std::pair<QString, int>> ListaCFOPs();

    // Reference-data loaders: false when the file is missing (the table keeps
    // its rows). Each load runs in one transaction: a failure rolls back, keeps
    // the old rows, deletes the local file so it is fetched again, and raises.
    bool ImportaNCM();
    bool ImportaIBPT();
    bool ImportaCEST();
    bool ImportaANP();
    bool ImportaCBENEF();
    bool ImportaCFOP();
    bool ImportaContabilidades();

private:
    struct Importacao;
    bool importa(const Importacao &imp);
    void progresso(int maximo, int posicao, const QString &titulo, const QString &detalhe);

    QString VerificaBanco();
    // The engine's version; empty (and, with `avisa`, the access warning) when
    // the database cannot be reached.
    QString leVersao(bool avisa);
    // Creates the database file; on failure warns, asks the program to end and
    // returns false.
    bool criaArquivoBanco();
    QString ObtemVersaoFirebird();
    void prepara(TFbQuery &q, const QString &sql, const TParametros &params);
    // Opens `texto` on Query(); a failure names `sql`.
    TFbQuery &abre(const QString &texto, const QString &sql, const TParametros &params,
                   const std::source_location &onde, const QString &prefixo = {});
    [[noreturn]] static void falhaComando(const QString &sql, const ErroBanco &e, const std::source_location &onde,
                                          const QString &prefixo = {});
    void rollbackSilencioso();
    QString caminhoLocal(const QString &local) const;
    void criaTabela(const QString &tabela, const QString &ddl);
    void criaIndice(const QString &indice, const QString &ddl);

    ContextoBanco &m_contexto;
    TFbConexao m_conexao;
    TFbTransacao m_transacao;
    TFbQuery m_query;
    TFbQuery m_queryAux;
    QString m_versaoFirebird;
    QString m_localBanco;
    bool m_falhouCriacao = false;
    ContextoServicos *m_servicos = nullptr;
    QHash<QString, QHash<QString, int>> m_tamanhosTexto;
};

// The one database object of the program, created and freed by the main window.
extern TDataModulo *DataModulo;

// The database object a data class was given (`dm`), or else the program's one;
// raises ErroBanco "Banco de dados não conectado!" when there is none.
TDataModulo &BancoAtual(TDataModulo *dm = nullptr);
