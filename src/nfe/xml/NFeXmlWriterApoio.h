#pragma once

// Small helpers of the NF-e writer: the access key, the field checks it turns
// into alerts, the date-time texts with the UF's UTC offset and the address
// number rule. They follow the contracts of the framework's helper routines;
// where those routines exist in the framework they take their place.

#include <QDateTime>
#include <QString>
#include <functional>

namespace NFeApoio {

QString SomenteNumeros(const QString &texto);

// Check digit of modulo 11: weights first..last from the right, repeated; 11 - r, or 0 when r < 2.
int Modulo11(const QString &digitos, int primeiroPeso = 2, int ultimoPeso = 9);
// 44-digit key; a numeric code of 0 draws a random permitted code (8 digits).
QString GerarChaveAcesso(int cUF, const QDateTime &dataEmissao, const QString &cnpjCpf, int serie,
                         int numero, int tipoEmissao, int codigoNumerico, int modelo);
int GerarCodigoNumerico(int numero);
bool CodigoNumericoPermitido(int codigo, int numero);
int ExtrairDigitoChave(const QString &chave);
int ExtrairCodigoNumericoChave(const QString &chave);
bool ValidarChaveAcesso(const QString &chave);

bool ValidarCodigoUF(int codigo);
bool ValidarSiglaUF(const QString &sigla);
bool ValidarCodigoMunicipio(int codigo);
// 1: listed; 0: not listed, check digit right; -1: check digit wrong.
int ValidarCodigoPais(int codigo);
bool ValidarAnoMes(const QString &aamm);
bool ValidarModeloNotaReferenciada(int modelo, double versao);
bool ValidarInscricaoSuframa(const QString &isuf);
bool ValidarNVE(const QString &nve);
bool ValidarNumeroRE(const QString &nre);
bool ValidarNumeroDrawback(const QString &numero);
bool ValidarNumeroRECOPI(const QString &numero);
// Empty text for a valid GTIN-8/12/13/14, else the reason.
QString ValidarGTIN(const QString &gtin);

// "7" -> "007", "12" -> "012" when ajustar; anything else trimmed.
QString FormatarNumeroEndereco(bool ajustar, const QString &numero);

// UTC offset of the UF's legal time ("-03:00", "-04:00", "-05:00").
QString FusoHorarioUF(int cUF);
// "yyyy-MM-ddThh:mm:ss" followed by the UF's offset (25 characters).
QString DataHoraComFuso(const QDateTime &dh, int cUF);
// "yyyy-MM-ddThh:mm:ss" (19 characters).
QString DataHoraSemFuso(const QDateTime &dh);

// State registration and municipality-table look-ups, installed by the
// program (the IBGE table lives with the reference data). Without them every
// registration passes and no municipality is completed.
using FuncaoIEValida = std::function<bool(const QString &ie, const QString &uf)>;
using FuncaoCodigoMunicipioPorNome = std::function<int(const QString &nome, const QString &uf, const QString &pasta)>;
using FuncaoMunicipioPorCodigo = std::function<void(int codigo, const QString &pasta, QString &nome, QString &uf)>;
void DefinirIEValida(FuncaoIEValida f);
void DefinirTabelaMunicipios(FuncaoCodigoMunicipioPorNome porNome, FuncaoMunicipioPorCodigo porCodigo);
bool IEValida(const QString &ie, const QString &uf);
int ObterCodigoMunicipioPorNome(const QString &nome, const QString &uf, const QString &pasta);
void ObterMunicipioPorCodigo(int codigo, const QString &pasta, QString &nome, QString &uf);

} // namespace NFeApoio
