#pragma once

// Small helpers of the NF-e writer. The access key, the field validators, the
// state registration and the municipality look-ups are the framework's own
// routines (ZIDeDFeUtil), named here for the writer's files; what is the
// writer's alone is the digits filter and the date-time texts.

#include "dfe/codes/ZIDeDFeUtil.h"
#include "platform/core/FusoHorario.h"

#include <QDateTime>
#include <QString>

namespace NFeApoio {

QString SomenteNumeros(const QString &texto);

using ZIDeDFeUtil::CodigoNumericoPermitido;
using ZIDeDFeUtil::ExtrairCodigoNumericoChave;
using ZIDeDFeUtil::ExtrairDigitoChave;
using ZIDeDFeUtil::FormatarNumeroEndereco;
using ZIDeDFeUtil::GerarChaveAcesso;
using ZIDeDFeUtil::GerarCodigoNumerico;
using ZIDeDFeUtil::IEValida;
using ZIDeDFeUtil::Modulo11;
using ZIDeDFeUtil::ValidarAnoMes;
using ZIDeDFeUtil::ValidarChaveAcesso;
using ZIDeDFeUtil::ValidarCodigoMunicipio;
using ZIDeDFeUtil::ValidarCodigoPais;
using ZIDeDFeUtil::ValidarCodigoUF;
using ZIDeDFeUtil::ValidarGTIN;
using ZIDeDFeUtil::ValidarInscricaoSuframa;
using ZIDeDFeUtil::ValidarModeloNotaReferenciada;
using ZIDeDFeUtil::ValidarNumeroDrawback;
using ZIDeDFeUtil::ValidarNumeroRE;
using ZIDeDFeUtil::ValidarNumeroRECOPI;
using ZIDeDFeUtil::ValidarNVE;
using ZIDeDFeUtil::ValidarSiglaUF;

// "yyyy-MM-ddThh:mm:ss" followed by the offset the process-wide time-zone
// setting gives for the UF (25 characters); a moment read with its own offset is
// converted to that offset, never relabelled (MomentoComFuso).
QString DataHoraComFuso(const QDateTime &dh, int cUF);
// The same with the given setting.
QString DataHoraComFuso(const QDateTime &dh, int cUF, const TTimeZoneConf &fuso);
// "yyyy-MM-ddThh:mm:ss" (19 characters).
QString DataHoraSemFuso(const QDateTime &dh);

// The municipality table installed in the framework (DefinirFonteMunicipiosIBGE).
// A writer never raises: without a table, or when the search fails, nothing is
// found (0, empty texts).
int ObterCodigoMunicipioPorNome(const QString &nome, const QString &uf, const QString &pasta);
void ObterMunicipioPorCodigo(int codigo, const QString &pasta, QString &nome, QString &uf);

} // namespace NFeApoio
