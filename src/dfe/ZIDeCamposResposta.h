#pragma once

#include "dfe/ZIDeDFeWebServiceApoio.h"
#include "dfe/codes/ZIDeDFeUtil.h"

#include <QDateTime>
#include <QString>

// The fields every authority's answer header has, emptied and logged the same way.
// Made and destroyed in the framework's library, so the families share one definition.
class TCamposResposta
{
public:
    TCamposResposta();
    TCamposResposta(const TCamposResposta &);
    TCamposResposta &operator=(const TCamposResposta &);
    ~TCamposResposta();

    QString versao;
    TZIDeTipoAmbiente tpAmb = TZIDeTipoAmbiente::taProducao;
    QString verAplic;
    int cStat = 0;
    QString xMotivo;
    int cUF = 0;
    QDateTime dhRecbto;

protected:
    // Everything emptied; environment and state as configured.
    void LimparResposta(TZIDeTipoAmbiente ambiente, int uf);
    // The header of an answer reader (any reader with these fields); the time of
    // receipt is the caller's, since it may come from the answer's protocol.
    template <class R>
    void CopiarCabecalho(const R &r)
    {
        versao = r.versao;
        tpAmb = r.tpAmb;
        verAplic = r.verAplic;
        cStat = r.cStat;
        xMotivo = r.xMotivo;
        cUF = r.cUF;
    }
    // The lines logged after a call that ends with the time of receipt.
    QString MsgLogRecebimento() const;
};

namespace DFeWSApoio {
// "0.00": how a service version is written.
QString VersaoDuasCasas(double versao);
} // namespace DFeWSApoio
