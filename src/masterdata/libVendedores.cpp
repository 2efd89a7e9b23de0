#include "masterdata/libVendedores.h"

#include "app/QVBase.h"
#include "masterdata/Interno.h"

using namespace Cadastros;

QString TVendedor::NomeVendedor(int id)
{
    TFbQuery &q = db().Consulta(QStringLiteral("SELECT V.NOME FROM VENDEDORES V WHERE V.ID = :ID"),
                                {{QStringLiteral("ID"), id}});
    return q.campo(QStringLiteral("NOME")).asString();
}

int TVendedor::Lista(TMemDataset &dados, bool ativo, int idLocalizar)
{
    const int n = copia(dados, QStringLiteral("SELECT V.ID, V.NOME FROM VENDEDORES V WHERE V.ATIVO = :ATIVO ORDER BY V.NOME"),
                        QStringLiteral("Erro ao listar vendedores!"), {{QStringLiteral("ATIVO"), ativo}});
    if (!dados.localiza(QStringLiteral("ID"), Valor(idLocalizar)))
        dados.primeiro();
    return n;
}

int TVendedor::Insere(const QString &nome)
{
    const QString n = corta(nome.trimmed(), 30);
    if (db().ValorJaExiste(QStringLiteral("VENDEDORES"), QStringLiteral("NOME"), n, 0, acNovo)) {
        TQVBase::Aviso(QStringLiteral("Já existe um vendedor com esse nome!"));
        return 0;
    }
    try {
        TFbQuery &q = db().Comando(QStringLiteral("INSERT INTO VENDEDORES(NOME, ATIVO) VALUES(:NOME, TRUE) RETURNING ID"),
                                   {{QStringLiteral("NOME"), n}});
        return q.campo(QStringLiteral("ID")).asInteger();
    } catch (const std::exception &e) {
        falha(QStringLiteral("Erro ao cadastrar vendedor!"), e);
    }
}

bool TVendedor::Altera(const QString &nome, int id)
{
    const QString n = corta(nome.trimmed(), 30);
    if (db().ValorJaExiste(QStringLiteral("VENDEDORES"), QStringLiteral("NOME"), n, id, acEditar)) {
        TQVBase::Aviso(QStringLiteral("Já existe um vendedor com esse nome!"));
        return false;
    }
    TGuardaTransacao guarda(db().Transacao());
    QString antigo;
    try {
        antigo = db().Consulta(QStringLiteral("SELECT NOME FROM VENDEDORES WHERE ID = :ID"), {{QStringLiteral("ID"), id}})
                     .campo(QStringLiteral("NOME"))
                     .asString();
    } catch (const std::exception &e) {
        falha(QStringLiteral("Erro ao pegar nome antigo!"), e);
    }
    try {
        db().Comando(QStringLiteral("UPDATE VENDEDORES SET NOME = :NOME WHERE ID = :ID"),
                     {{QStringLiteral("NOME"), n}, {QStringLiteral("ID"), id}});
    } catch (const std::exception &e) {
        falha(QStringLiteral("Erro ao altera vendedor!"), e);
    }
    db().RegistraAlteracao(QStringLiteral("VENDEDORES"), QStringLiteral("VENDEDORES"), QStringLiteral("NOME"), antigo, n);
    guarda.commit();
    return true;
}

void TVendedor::AtivaDesativa(int id, bool ativo)
{
    db().AtivaDesativaRegistro(QStringLiteral("VENDEDORES"), id, ativo);
}
