/*
 * Keeps the table VENDEDORES: looks up, lists, adds, renames and switches sellers on or off.
 * Adding and renaming first bring the name to its stored form and then check that it is free,
 * reporting a duplicate to the user instead of raising. A rename also leaves an audit row with the
 * old and the new name.
 */
#include "masterdata/libVendedores.h"

#include "app/QVBase.h"
#include "database/QVDB.h"
#include "masterdata/LimitesTexto.h"

using namespace Cadastros;

// Does not filter on ATIVO, so the name of a deactivated seller is still found.
QString TVendedor::NomeVendedor(int id)
{
    TFbQuery &q = BancoAtual().Consulta(QStringLiteral("SELECT V.NOME FROM VENDEDORES V WHERE V.ID = :ID"),
                                {{QStringLiteral("ID"), id}});
    return q.campo(QStringLiteral("NOME")).asString();
}

int TVendedor::Lista(TMemDataset &dados, bool ativo, int idLocalizar)
{
    const int n = BancoAtual().Copia(dados, QStringLiteral("SELECT V.ID, V.NOME FROM VENDEDORES V WHERE V.ATIVO = :ATIVO ORDER BY V.NOME"), {{QStringLiteral("ATIVO"), ativo}}, QStringLiteral("Erro ao listar vendedores!\r"));
    // Keeps the user's selection after a reload; when that seller is not in the list, the cursor
    // goes to the first row.
    if (!dados.localiza(QStringLiteral("ID"), Valor(idLocalizar)))
        dados.primeiro();
    return n;
}

int TVendedor::Insere(const QString &nome)
{
    // Trimmed and limited to 30 before the duplicate check, so the check sees the same text that
    // is stored.
    const QString n = corta(nome.trimmed(), 30);
    // There is no row of its own to leave out yet, hence id 0; Altera passes the seller's id, so
    // that keeping one's own name is no duplicate.
    if (BancoAtual().ValorJaExiste(QStringLiteral("VENDEDORES"), QStringLiteral("NOME"), n, 0, acNovo)) {
        TQVBase::Aviso(QStringLiteral("Já existe um vendedor com esse nome!"));
        return 0;
    }
    try {
        TFbQuery &q = BancoAtual().Comando(QStringLiteral("INSERT INTO VENDEDORES(NOME, ATIVO) VALUES(:NOME, TRUE) RETURNING ID"),
                                   {{QStringLiteral("NOME"), n}});
        return q.campo(QStringLiteral("ID")).asInteger();
    } catch (const std::exception &e) {
        // There is no return after this call: the function relies on FalhaOperacao raising.
        FalhaOperacao(QStringLiteral("Erro ao cadastrar vendedor!"), e);
    }
}

bool TVendedor::Altera(const QString &nome, int id)
{
    const QString n = corta(nome.trimmed(), 30);
    if (BancoAtual().ValorJaExiste(QStringLiteral("VENDEDORES"), QStringLiteral("NOME"), n, id, acEditar)) {
        TQVBase::Aviso(QStringLiteral("Já existe um vendedor com esse nome!"));
        return false;
    }
    // The rename and its audit row are committed together or not at all.
    TGuardaTransacao guarda(BancoAtual().Transacao());
    QString antigo;
    try {
        // Read before the UPDATE, since the audit row below needs the name being replaced.
        antigo = BancoAtual().Consulta(QStringLiteral("SELECT NOME FROM VENDEDORES WHERE ID = :ID"), {{QStringLiteral("ID"), id}})
                     .campo(QStringLiteral("NOME"))
                     .asString();
    } catch (const std::exception &e) {
        FalhaOperacao(QStringLiteral("Erro ao pegar nome antigo!"), e);
    }
    try {
        BancoAtual().Comando(QStringLiteral("UPDATE VENDEDORES SET NOME = :NOME WHERE ID = :ID"),
                     {{QStringLiteral("NOME"), n}, {QStringLiteral("ID"), id}});
    } catch (const std::exception &e) {
        FalhaOperacao(QStringLiteral("Erro ao altera vendedor!"), e);
    }
    BancoAtual().RegistraAlteracao(QStringLiteral("VENDEDORES"), QStringLiteral("VENDEDORES"), QStringLiteral("NOME"), antigo, n);
    guarda.commit();
    return true;
}

void TVendedor::AtivaDesativa(int id, bool ativo)
{
    BancoAtual().AtivaDesativaRegistro(QStringLiteral("VENDEDORES"), id, ativo);
}
