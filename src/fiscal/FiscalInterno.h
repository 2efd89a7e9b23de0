#pragma once

#include "database/QVDB.h"
#include "platform/sql/ErroBanco.h"
#include "platform/sql/FbQuery.h"

namespace FiscalInterno {

// One write (committed unless a guard is open) or one read on the shared
// query; a failure is raised with `erro` in front of the cause.
inline TFbQuery &executa(TDataModulo &dm, const QString &sql, const TParametros &p, const QString &erro)
{
    try {
        return dm.Comando(sql, p);
    } catch (const ErroBanco &e) {
        throw ErroBanco(erro + e.mensagem(), e.codigo());
    }
}

inline TFbQuery &consulta(TDataModulo &dm, const QString &sql, const TParametros &p, const QString &erro)
{
    try {
        return dm.Consulta(sql, p);
    } catch (const ErroBanco &e) {
        throw ErroBanco(erro + e.mensagem(), e.codigo());
    }
}

inline QString t(const QString &s) { return s.trimmed(); }

} // namespace FiscalInterno
