#pragma once

#include "platform/sql/DataSet.h"
#include "platform/sql/Valor.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

class TFbConexao;

// One statement on a connection, run in the connection's transaction.
// Named parameters ":NOME" (letters, digits, '_' and '$', case-insensitive) are
// bound by name; the same name may appear several times. Text inside string
// literals, quoted names and comments is never taken for a parameter. The bodies
// of triggers and procedures (whose ":variavel" belong to the engine) are sent as
// they are; setParamCheck(false) does the same for any text.
//
// abre()/executa() read every row of the result at once, so the rows stay
// readable after a commit; a statement with RETURNING gives its one row the same way.
// Texts travel in the connection's character set (Windows-1252): the conversion
// from and to QString happens here.
class TFbQuery : public TDataSet
{
public:
    explicit TFbQuery(TFbConexao *conexao = nullptr);
    ~TFbQuery() override;
    TFbQuery(const TFbQuery &) = delete;
    TFbQuery &operator=(const TFbQuery &) = delete;

    TFbConexao *conexao() const { return m_conexao; }
    void setConexao(TFbConexao *c);

    QString sql() const { return m_sql; }
    // Replaces the text; closes the query and forgets the parameters.
    void setSQL(const QString &sql);
    void limpaSQL() { setSQL(QString()); }
    void adicionaSQL(const QString &linha);
    void setParamCheck(bool sim) { m_paramCheck = sim; }

    // Parameter names found in the text, in order of first appearance (upper case).
    QStringList parametros() const;
    // Binds a value (NULL with Valor()). Raises ErroBanco for a name that is not
    // in the text. Unbound parameters are NULL.
    void setParam(const QString &nome, const Valor &valor);
    Valor param(const QString &nome) const;

    // Runs a statement that returns rows (or RETURNING); cursor on the first row.
    void abre();
    // Runs any statement; rows it returns are kept as with abre().
    void executa();
    void fecha();
    // Hands every row over to the caller and closes the query.
    QList<QList<Valor>> entregaLinhas();
    bool ativa() const { return m_ativa; }
    // Rows changed by the last insert, update or delete.
    int64_t linhasAfetadas() const { return m_afetadas; }

    // TDataSet
    QStringList colunas() const override { return m_colunas; }
    int quantidade() const override { return int(m_linhas.size()); }
    int posicao() const override { return m_pos; }
    void setPosicao(int linha) override;
    Valor campo(const QString &nome) const override;
    // Scale of a numeric column (0..18), for display.
    int escala(const QString &nome) const;

    // Splits a text into the engine's form with '?' and the names in order.
    // Exposed for tests.
    static QString traduzParametros(const QString &sql, QStringList *nomes);

private:
    friend class TFbConexao;
    void roda(bool esperaLinhas);
    int indice(const QString &nome) const;

    TFbConexao *m_conexao = nullptr;
    QString m_sql;
    bool m_paramCheck = true;
    QMap<QString, Valor> m_params;
    QStringList m_nomesParams; // in text order, repeated names repeated
    QStringList m_colunas;
    QList<int> m_escalas;
    QList<QList<Valor>> m_linhas;
    int m_pos = 0;
    bool m_ativa = false;
    int64_t m_afetadas = 0;
};
