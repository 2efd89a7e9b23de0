#include "testutil/banco/BancoTeste.h"

#include "database/Tabelas.h"
#include "testutil/ModeloBanco.h"
#include "testutil/RoteiroDialogos.h"

namespace BancoTeste {

QString modeloEsquema(const QString &nome)
{
    return ModeloBanco::arquivo(nome, [](const QString &novo) {
        ContextoEmbarcado ctx;
        ctx.arquivo = novo;
        RoteiroDialogos roteiro;
        TDataModulo dm(ctx);
        DataModulo = &dm;
        TTabelas::CriaTabelas(dm);
        dm.Desconecta();
        DataModulo = nullptr;
        return roteiro.mostrados().isEmpty();
    });
}

void executa(TDataModulo &dm, const QString &sql, const TParametros &params)
{
    TFbQuery &q = dm.QueryAux();
    q.fecha();
    q.setSQL(sql);
    for (const auto &[n, v] : params)
        q.setParam(n, v);
    q.executa();
    q.fecha();
    dm.Transacao().commit();
}

Valor valor(TDataModulo &dm, const QString &sql, const TParametros &params)
{
    TFbQuery &q = dm.QueryAux();
    q.fecha();
    q.setSQL(sql);
    for (const auto &[n, v] : params)
        q.setParam(n, v);
    q.abre();
    const Valor r = q.eof() ? Valor() : q.campo(q.colunas().value(0));
    q.fecha();
    dm.Transacao().commit();
    return r;
}

} // namespace BancoTeste
