#include "nfe/xml/NFeXmlWriterApoio.h"

#include "platform/core/FusoHorario.h"

namespace NFeApoio {

QString SomenteNumeros(const QString &texto)
{
    QString r;
    for (QChar c : texto)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            r += c;
    return r;
}

QString DataHoraSemFuso(const QDateTime &dh) { return DateTimeTodh(dh); }

QString DataHoraComFuso(const QDateTime &dh, int cUF) { return DateTimeWithTimeZone(dh, cUF); }

QString DataHoraComFuso(const QDateTime &dh, int cUF, const TTimeZoneConf &fuso)
{
    return MomentoComFuso(dh, CodigoUFparaUF(cUF), fuso);
}

int ObterCodigoMunicipioPorNome(const QString &nome, const QString &uf, const QString &pasta)
{
    try {
        return ZIDeDFeUtil::ObterCodigoMunicipioPorNome(nome, uf, pasta);
    } catch (const std::exception &) {
        return 0;
    }
}

void ObterMunicipioPorCodigo(int codigo, const QString &pasta, QString &nome, QString &uf)
{
    nome.clear();
    uf.clear();
    try {
        ZIDeDFeUtil::ObterMunicipioPorCodigo(codigo, nome, pasta, false, uf);
    } catch (const std::exception &) {
        nome.clear();
        uf.clear();
    }
}

} // namespace NFeApoio
