/*
 * Forwards the digits filter, the date-time texts and the municipality look-ups to framework
 * routines, and turns a look-up that throws into 0 or empty texts.
 */
#include "nfe/xml/NFeXmlWriterApoio.h"

#include "dfe/xml/ZIDeValorXml.h"
#include "platform/core/FusoHorario.h"

namespace NFeApoio {

QString SomenteNumeros(const QString &texto) { return EscritaXml::SomenteNumeros(texto); }

QString DataHoraSemFuso(const QDateTime &dh) { return DateTimeTodh(dh); }

QString DataHoraComFuso(const QDateTime &dh, int cUF) { return DateTimeWithTimeZone(dh, cUF); }

QString DataHoraComFuso(const QDateTime &dh, int cUF, const TTimeZoneConf &fuso)
{
    // MomentoComFuso takes the state's abbreviation, so the numeric code is converted first.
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
        // The search writes straight into the caller's texts and could stop halfway, so both are
        // cleared again.
        nome.clear();
        uf.clear();
    }
}

} // namespace NFeApoio
